// The 打法诊断 of each finished session and the code length of the current text under every table.
#pragma once

#include "core/diagnosis/codelengthcomparison.h"
#include "core/diagnosis/typingdiagnosis.h"

#include <QObject>

#include <memory>

class CodeTableCache;
class CodeTableService;
class ShortestCodes;
class TypingSession;

/// Builds the diagnosis when a session's result line is ready, never while keys arrive. The codes of
/// the current table are grouped once per loaded table and kept until another table is loaded.
class DiagnosisService : public QObject
{
    Q_OBJECT

public:
    /// All references must outlive the service. folder holds the code tables to compare.
    DiagnosisService(const TypingSession &session, const CodeTableService &codeTable, CodeTableCache &cache,
                     const QString &folder, QObject *parent = nullptr);
    ~DiagnosisService() override;

    /// The diagnosis of the last finished session (NoSession before the first).
    const TypingDiagnosis &last() const { return last_; }
    /// The text the last diagnosis judged.
    QString lastText() const { return lastText_; }

    /// The theoretical code length of the current text under every table of the folder.
    QVector<CodeLengthComparison::Row> compareTables() const;

    /// Builds the diagnosis of the session that has just finished and announces it.
    void diagnose();

signals:
    void diagnosed(const TypingDiagnosis &diagnosis);

private:
    const ShortestCodes *codes();

    const TypingSession &session_;
    const CodeTableService &codeTable_;
    CodeTableCache &cache_;
    QString folder_;
    std::shared_ptr<const ShortestCodes> codes_;
    TypingDiagnosis last_;
    QString lastText_;
};
