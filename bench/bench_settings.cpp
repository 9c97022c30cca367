// Writing the settings file in table order against Qt's own INI writer.
#include "ratioreporter.h"

#include "core/app/settings.h"

#include <QSettings>
#include <QTemporaryDir>

namespace
{

// Only two text fields get values, both non-ASCII, so each writer has to encode them; every other
// field stays as a default-constructed Settings has it.
Settings sample()
{
    Settings values;
    values.ShuRuFa = QStringLiteral("小鹤音形");
    values.QianMing = QStringLiteral("墨竹跟打，日日精进");
    return values;
}

// Qt's writer for the same keys and values (it sorts the keys, which is why we write our own).
void Reference_SaveSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const Settings values = sample();
    QSettings probe(path, QSettings::IniFormat);
    for (auto _ : state) {
        // A new QSettings in each pass, so every pass sets all the keys and pays for its own
        // sync().
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("AppConfig"));
// The macro expands once per row of MZ_SETTINGS_TABLE into one setValue keyed by the field name,
// so the reference writes the same keys into the "AppConfig" group that the table defines.
#define MZ_BENCH_WRITE(type, key, def)                                                                       \
    ini.setValue(QStringLiteral(#key), QVariant::fromValue<type>(values.key));
        MZ_SETTINGS_TABLE(MZ_BENCH_WRITE)
#undef MZ_BENCH_WRITE
        ini.endGroup();
        // sync() forces the file write inside the measured pass.
        ini.sync();
    }
}
// The ratio reporter divides the time of "Settings/save" by this "Reference/save".
BENCHMARK(Reference_SaveSettings)->Name("Reference/save");

void Settings_Save(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const Settings values = sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(values.save(path));
}
BENCHMARK(Settings_Save)->Name("Settings/save");

void Reference_LoadSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // The file is written once before the loop, so both load benchmarks time only the reading.
    sample().save(path);
    for (auto _ : state) {
        QSettings ini(path, QSettings::IniFormat);
        // allKeys() makes QSettings read the file, and its size goes to DoNotOptimize so the call
        // is kept.
        benchmark::DoNotOptimize(ini.allKeys().size());
    }
}
BENCHMARK(Reference_LoadSettings)->Name("Reference/load");

void Settings_Load(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    sample().save(path);
    for (auto _ : state) {
        // A fresh Settings in each pass, so every load starts from the same default-constructed
        // state.
        Settings values;
        benchmark::DoNotOptimize(values.load(path));
    }
}
BENCHMARK(Settings_Load)->Name("Settings/load");

} // namespace

MZ_BENCHMARK_MAIN()
