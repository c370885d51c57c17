// Load and save of 1 MB notes (the RTF layer alone and through the rich edit), the plain text of
// a 10 KB rich note, as the find dialog takes it, and two pathological inputs: a file that uses tens of
// thousands of distinct fonts, and a paragraph of one long unbreakable word (a pasted base64 block).

#include "platform/rtf/richedit.h"
#include "platform/rtf/rtfplaintext.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "samplenote.h"

#include <QApplication>
#include <QFile>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

QByteArray corpusFile(const char* name)
{
    QString folder = qEnvironmentVariable("QUILLORY_SHARED_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(QUILLORY_SHARED_DIR_DEFAULT);
    QFile file(folder + QStringLiteral("/rtf-corpus/large/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char* const kFiles[] = {"richedit_1m.rtf", "kjv_1m.rtf"};

void readRtf(benchmark::State& state)
{
    const QByteArray bytes = corpusFile(kFiles[state.range(0)]);
    state.SetLabel(kFiles[state.range(0)]);
    for (auto _ : state) {
        QTextDocument document;
        benchmark::DoNotOptimize(rtf::read(bytes, document));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void writeRtf(benchmark::State& state)
{
    QTextDocument document;
    rtf::read(corpusFile(kFiles[state.range(0)]), document);
    state.SetLabel(kFiles[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::write(document));
}

// The part of a write that stays on the editor's thread when a note is saved in the background.
void snapshotRtf(benchmark::State& state)
{
    QTextDocument document;
    rtf::read(corpusFile(kFiles[state.range(0)]), document);
    state.SetLabel(kFiles[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::snapshot(document));
}

void richEditLoad(benchmark::State& state)
{
    const QByteArray bytes = corpusFile(kFiles[state.range(0)]);
    state.SetLabel(kFiles[state.range(0)]);
    RichEdit edit;
    edit.resize(400, 300);
    edit.show();
    for (auto _ : state) {
        edit.loadContent(bytes);
        QApplication::processEvents(); // the first screen is laid out and painted
    }
}

void richEditSave(benchmark::State& state)
{
    RichEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.loadContent(corpusFile(kFiles[state.range(0)]));
    state.SetLabel(kFiles[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(edit.rtfContent());
}

void plainTextOfNote(benchmark::State& state)
{
    const QByteArray note = sampleRichNote(static_cast<int>(state.range(0)));
    state.SetLabel(std::to_string(note.size()) + " bytes");
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::plainText(note));
    state.SetBytesProcessed(state.iterations() * note.size());
}

void plainTextOfLargeFile(benchmark::State& state)
{
    const QByteArray bytes = corpusFile(kFiles[state.range(0)]);
    state.SetLabel(kFiles[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::plainText(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// A font table of n fonts, each used by one word of the text.
QByteArray manyFontsRtf(int n)
{
    QByteArray table, text;
    for (int i = 0; i < n; ++i) {
        const QByteArray number = QByteArray::number(i);
        table += "{\\f" + number + "\\fnil Font " + number + ";}";
        text += "\\f" + number + " w" + number + ' ';
    }
    return "{\\rtf1\\ansi\\deff0{\\fonttbl" + table + "}" + text + "}";
}

void readManyFonts(benchmark::State& state)
{
    const QByteArray bytes = manyFontsRtf(static_cast<int>(state.range(0)));
    state.SetLabel(std::to_string(state.range(0)) + " fonts");
    for (auto _ : state) {
        QTextDocument document;
        benchmark::DoNotOptimize(rtf::read(bytes, document));
    }
}

void richEditLoadLongWord(benchmark::State& state)
{
    const QByteArray bytes = "{\\rtf1\\ansi " + QByteArray(static_cast<int>(state.range(0)), 'x') + "\\par}";
    state.SetLabel(std::to_string(state.range(0)) + " characters");
    RichEdit edit;
    edit.resize(400, 300);
    edit.show();
    for (auto _ : state) {
        edit.loadContent(bytes);
        QApplication::processEvents(); // the first screen is laid out and painted
    }
}

} // namespace

BENCHMARK(readRtf)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(writeRtf)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(snapshotRtf)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(richEditLoad)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(richEditSave)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(plainTextOfNote)->Arg(10 * 1024)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainTextOfLargeFile)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(readManyFonts)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(richEditLoadLongWord)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
