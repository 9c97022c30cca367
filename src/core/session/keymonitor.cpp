#include "core/session/keymonitor.h"

#include "core/app/settings.h"
#include "core/session/keylog.h"

#include <QDebug>

namespace
{

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kSpace = 32;
// Diagnostic line groups written per program run while the fallback counts.
constexpr int kMaxLogGroups = 100;

void addRange(QSet<int> &set, int first, int last)
{
    for (int code = first; code <= last; ++code)
        set.insert(code);
}

} // namespace

KeyMonitor::KeyMonitor()
{
    rebuildKeyLists(Settings());
}

void KeyMonitor::rebuildKeyLists(const Settings &settings)
{
    selection_.clear();
    if (settings.SymbolSelectRepeat)
        selection_ << 186 << 222;
    selection_ << 48;
    addRange(selection_, 50, 57);
    selection_ << 96;
    addRange(selection_, 98, 105);

    left_.clear();
    left_ << 27;
    addRange(left_, 112, 115);
    addRange(left_, 49, 53);
    addRange(left_, 65, 71);
    addRange(left_, 81, 84);
    addRange(left_, 86, 88);
    left_ << 90 << 9 << 20 << 160 << 162 << 91 << 164 << 192;

    right_.clear();
    addRange(right_, 116, 123);
    right_ << 48;
    addRange(right_, 54, 57);
    addRange(right_, 72, 80);
    right_ << 85 << 89 << 144;
    addRange(right_, 96, 105);
    right_ << 107 << 109 << 106 << 111 << 110 << 13 << 45 << 46;
    addRange(right_, 33, 40);
    right_ << 161 << 163 << 92 << 165 << 189 << 187 << 8 << 219 << 221 << 220 << 186 << 222 << 188 << 190
           << 191 << 19 << 44 << 145;

    spaceHand_ = settings.KongGe;
}

void KeyMonitor::onGlobalKeyDown(int vk)
{
    if (fallback_) {
        // The key source delivers keys but the typing area took over: note why, a limited number of times.
        if (logGroups_ < kMaxLogGroups) {
            ++logGroups_;
            qDebug() << "HC_ACTION:" << 0 << "nCode:" << 0 << "E:" << counters_.keys;
            // The log leaves the machine at close: a key pressed in another window (a password,
            // say) is noted as an event only, never by its code.
            if (focus_)
                qDebug() << "WM_KEYDOWN:"
                         << "wParam:"
                         << "key:" << vk << "isFocus:" << focus_ << "E:" << counters_.keys;
            else
                qDebug() << "WM_KEYDOWN:"
                         << "wParam:"
                         << "isFocus:" << focus_ << "E:" << counters_.keys;
        }
        return;
    }
    if (!focus_)
        return;

    KeyCounters &c = counters_;
    ++c.keys;
    if (log_)
        log_->key(vk);
    if (!skillKey_.isEmpty() && QString::number(vk) == skillKey_)
        ++c.skillHits;
    if (vk == kEnter)
        ++c.enters;

    if (vk == kBackspace && c.runStart == 0) {
        ++c.allBackspaces;
        c.runStart = position_; // a position of 0 opens no run
    } else {
        if (vk == kBackspace)
            ++c.allBackspaces;
        if (c.runStart > position_) {
            if (vk != kBackspace)
                ++c.retypeKeys;
        } else if (c.runStart > 0) {
            c.runStart = 0;
        }
    }

    if (systemInputMethod_ && selection_.contains(vk))
        ++c.selections;
    if (left_.contains(vk))
        ++c.leftHand;
    if (right_.contains(vk))
        ++c.rightHand;
    if (vk == kSpace) {
        if (spaceHand_ == 0)
            ++c.rightHand;
        else if (spaceHand_ == 1)
            ++c.leftHand;
    }
}

void KeyMonitor::reset()
{
    counters_ = KeyCounters();
    fallback_ = false;
}
