// Platform benchmarks: the profile store on a large INI file.
#include "platform/api/ini.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Keys the clock reads and writes on every start and exit, in its last sections.
constexpr int kSettingsKeys = 100;

// How the hand-written part of a file is written: plain ASCII, Japanese in
// UTF-8, or Japanese in CP932 as the Windows program's files are. Each
// Japanese line is read in both encodings before the file's encoding is known.
enum class Notes
{
    Ascii,
    Utf8,
    Cp932
};

// An INI file of about `kibibytes` KiB: many sections of hand-written notes and
// keys, the clock's own sections last (the far end for a scan).
QByteArray LargeIni(int kibibytes, Notes notes)
{
    const bool japanese = notes != Notes::Ascii;
    const QString note =
        japanese ? QStringLiteral("; そのまま残すメモ\n") : QStringLiteral("; notes kept as they are\n");
    const QString value = japanese ? QStringLiteral("=手で書いた節のキー%1の値\n")
                                   : QStringLiteral("=value of key %1 in a section written by hand\n");
    QStringEncoder encoder =
        notes == Notes::Cp932 ? QStringEncoder("CP932") : QStringEncoder(QStringConverter::Utf8);
    QByteArray text;
    const qsizetype size = qsizetype{kibibytes} << 10;
    text.reserve(size + 4096);
    for (int section = 0; text.size() < size; ++section) {
        QString lines = "[Other" + QString::number(section) + "]\n" + note;
        for (int key = 0; key < 20; ++key)
            lines += "Key" + QString::number(key) + value.arg(key);
        text += encoder.encode(lines);
    }
    text += "[GENERAL]\n";
    for (int key = 0; key < kSettingsKeys / 2; ++key)
        text += "Setting" + QByteArray::number(key) + "=1\n";
    text += "[ALARM]\n";
    return text;
}

// Load, the clock's reads and writes (half of them keys to append), save. Each
// round starts from the original file, written with the timing paused, so that
// every timed round appends the same keys; the first round is not timed.
void BM_IniLoadSave(benchmark::State& state, Notes notes)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("LMD.ini");
    const QByteArray original = LargeIni(static_cast<int>(state.range(0)), notes);
    const auto writeOriginal = [&] {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(original) == original.size();
    };
    const auto loadSave = [&path] {
        platform::IniFile ini(path);
        int sum = 0;
        for (int key = 0; key < kSettingsKeys; ++key)
            sum += ini.GetProfileInt(u"GENERAL", QStringLiteral("Setting%1").arg(key), 0);
        for (int key = 0; key < kSettingsKeys; ++key)
            ini.WriteProfileInt(key % 2 ? u"ALARM" : u"GENERAL", QStringLiteral("Setting%1").arg(key), key);
        benchmark::DoNotOptimize(sum);
        return ini.Save();
    };
    if (!writeOriginal() || !loadSave()) {
        state.SkipWithError("cannot write the INI file");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool written = writeOriginal();
        state.ResumeTiming();
        if (!written || !loadSave()) {
            state.SkipWithError("cannot write the INI file");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * original.size());
}
// Up to just below the settings file's size cap (platform/api/run_time_files.h),
// above which the file is not read at all.
BENCHMARK_CAPTURE(BM_IniLoadSave, ascii, Notes::Ascii)->Arg(64)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IniLoadSave, utf8_japanese, Notes::Utf8)
    ->Arg(64)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IniLoadSave, cp932_japanese, Notes::Cp932)
    ->Arg(64)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
