/*
 * Connects the settings, the table cache and the window's page view to code table features:
 * loading the table, the code hint, phrase marking and colouring, and the theoretical code length.
 * Every action reads a fresh View from viewSource_ and reports its result through signals.
 * taggedPhrase rebuilds marks_ and colours the displayed text, which may fill phraseHint_.
 * showCodeHint later uses phraseHint_ once and clears it. Colour setters store the setting, save
 * it and mark again.
 */
#include "core/codetable/codetableservice.h"

#include "core/app/settings.h"
#include "core/app/settingsstore.h"
#include "core/codetable/codehint.h"
#include "core/codetable/codetablecache.h"
#include "core/codetable/phrasemarker.h"
#include "core/codetable/scheduler.h"
#include "core/codetable/theoreticalcodelength.h"
#include "core/text/waiter.h"

#include <QFileInfo>
#include <QPointer>

// saver_ defaults to saveSettings(); setSaver can replace it, and a null saver makes save() do
// nothing.
CodeTableService::CodeTableService(Settings &settings, CodeTableCache &cache, Scheduler &scheduler,
                                   Waiter &waiter, QObject *parent)
    : QObject(parent)
    , settings_(settings)
    , cache_(cache)
    , scheduler_(scheduler)
    , waiter_(waiter)
    , saver_([] { return saveSettings(); })
{
}

void CodeTableService::loadCodeTable()
{
    // The setting names a file of the folder, nothing outside it.
    const QString name = QFileInfo(settings_.BianMa).fileName();
    // fileName() strips every directory part, so "x/y.txt" opens folder_/y.txt. An empty name or
    // ".." yields no table.
    passTable_ = name.isEmpty() || name == QLatin1String("..")
                     ? nullptr
                     : cache_.open(folder_ + QLatin1Char('/') + name);
    // mapTable_ is kept on failure, so the code hint still works from the last table that opened.
    if (passTable_)
        mapTable_ = passTable_;
}

void CodeTableService::showCodeHint()
{
    const View v = view();
    if (v.tournament || !settings_.BianMa2 || v.freeMode || v.displayed.isEmpty())
        return;
    const QString characterHint =
        CodeHint::characterHint(mapTable_.get(), v.displayed, v.typed.size(), settings_.Bmcolor);
    emit codeHintChanged(CodeHint::text(characterHint, phraseHint_));
    phraseHint_.clear();
}

PhraseColourer::Options CodeTableService::colourOptions(const View &v) const
{
    PhraseColourer::Options options;
    options.marking = settings_.Czbj;
    options.colourOne = settings_.Bjone;
    options.colourTwo = settings_.Bjtwo;
    options.codeHint = settings_.BianMa2;
    options.hintColour = settings_.Bmcolor;
    options.freeMode = v.freeMode;
    options.tournament = v.tournament;
    return options;
}

void CodeTableService::taggedPhrase()
{
    if (!settings_.Czbj)
        return;
    const View v = view();
    // marks_ is replaced even when no phrase is found, which drops the previous text's tags.
    marks_ = PhraseMarker::mark(passTable_.get(), v.displayed, v.whole);
    if (marks_.tags.isEmpty())
        return;
    QString text = v.displayed;
    // fresh=true records how many occurrences the displayed text holds, and later non-fresh calls
    // count their colour offset from that number.
    PhraseColourer::colourPhrases(marks_, text, true, colourOptions(v), phraseHint_);
    emit referenceRichText(text);
}

QString CodeTableService::colourPhrases(const QString &rest)
{
    QString text = rest;
    PhraseColourer::colourPhrases(marks_, text, false, colourOptions(view()), phraseHint_);
    return text;
}

void CodeTableService::colorReload()
{
    taggedPhrase();
    // Free mode shows no phrase colours, so no repaint is requested there.
    if (!view().freeMode)
        emit repaintRequested();
}

void CodeTableService::save()
{
    if (saver_)
        saver_();
}

void CodeTableService::setPhraseColourOne(const QString &name)
{
    settings_.Bjone = name;
    save();
    colorReload();
}

void CodeTableService::setPhraseColourTwo(const QString &name)
{
    settings_.Bjtwo = name;
    save();
    colorReload();
}

void CodeTableService::setHintColour(const QString &name)
{
    settings_.Bmcolor = name;
    save();
    colorReload();
}

void CodeTableService::textInstalled()
{
    // The timer can fire after the service is gone; the QPointer becomes null then and the call is
    // skipped.
    QPointer<CodeTableService> self(this);
    scheduler_.singleShot(kAutoLengthDelayMs, [self] {
        if (self)
            self->autotd();
    });
    // Marking runs before the hint, so the phrase hint that colouring sets is included in the
    // label.
    taggedPhrase();
    showCodeHint();
}

void CodeTableService::on_theoreticalCodeLengthBtn_clicked()
{
    // The button is disabled first and events are processed for kButtonPaintMs, so it shows as
    // disabled while the computation blocks.
    emit codeLengthButtonEnabled(false);
    waiter_.wait(kButtonPaintMs);
    const View v = view();
    // Free mode and an empty text leave the caption unchanged, but the button is always enabled
    // again.
    if (!v.freeMode && !v.whole.isEmpty()) {
        const auto result = TheoreticalCodeLength::compute(passTable_.get(), v.whole);
        emit codeLengthCaptionChanged(TheoreticalCodeLength::caption(result));
    }
    emit codeLengthButtonEnabled(true);
}

void CodeTableService::autotd()
{
    if (settings_.Zdcm)
        on_theoreticalCodeLengthBtn_clicked();
}
