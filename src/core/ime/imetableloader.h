// Loads input-method tables away from the GUI thread.
#pragma once

#include "core/ime/imetable.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QThread;

/// Reads and indexes a table on a worker thread, so a large file never freezes the window; the result
/// arrives as `loaded` on the loader's thread. A newer request supersedes an older one: only the
/// last request's result is reported.
class ImeTableLoader : public QObject
{
    Q_OBJECT

public:
    explicit ImeTableLoader(QObject *parent = nullptr);
    /// Waits for the workers still running.
    ~ImeTableLoader() override;

    /// Starts loading path.
    void load(const QString &path);
    /// True while the last request runs.
    bool isLoading() const { return loading_; }

signals:
    /// The last requested table: nullptr when the file could not be opened.
    void loaded(std::shared_ptr<const ImeTable> table, const QString &path);

private:
    std::vector<QThread *> workers_;
    int serial_ = 0;
    bool loading_ = false;
};
