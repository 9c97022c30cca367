/*
 * Sets up the process state that every fuzz target needs once, before any input: a message handler
 * that drops all Qt output except fatal messages, an application object on the offscreen platform,
 * and a temporary working folder that also serves as HOME and XDG_CONFIG_HOME. It also holds the
 * failure routine behind FUZZ_CHECK and the splitter that turns one input into a fixed number of
 * fields.
 */
#include "fuzzsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

void fuzzFail(const char *file, int line, const char *condition)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, condition);
    std::abort();
}

namespace
{

void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void fuzzSetUp(bool widgets)
{
    // These are static because the application object keeps referring to argc and argv for as long
    // as it lives.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    if (widgets)
        new QApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
    // Static, so the folder outlives this call and stays the working folder for the whole run.
    static QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        fuzzFail(__FILE__, __LINE__, "a private working folder");
    // Whatever the program stores under the user's home goes into the same folder.
    qputenv("HOME", folder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
}

QStringList fuzzFields(const uint8_t *data, size_t size, int count)
{
    QStringList fields = fuzzText(data, size).split(QChar(0x01));
    // With count 3, "a\x01b\x01c\x01d" splits into four fields; everything from index 2 is joined
    // back into "c\x01d", which gives [a, b, c\x01d].
    if (fields.size() > count) {
        const QString rest = fields.mid(count - 1).join(QChar(0x01));
        fields.erase(fields.begin() + count - 1, fields.end());
        fields << rest;
    }
    while (fields.size() < count)
        fields << QString();
    return fields;
}
