// The RTF layer on one file, for comparisons with other programs run as processes:
//   rtftool read IN            reads the file into a document
//   rtftool write IN OUT       reads it and writes the document as RTF
//   rtftool plain IN OUT       its plain text, as the find dialog takes it

#include "platform/rtf/rtfplaintext.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextDocument>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || (std::strcmp(argv[1], "read") != 0 && argc < 4)) {
        std::fprintf(stderr, "usage: rtftool read IN | write IN OUT | plain IN OUT\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[2]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = in.readAll();
    QByteArray out;
    if (std::strcmp(argv[1], "plain") == 0) {
        out = rtf::plainText(bytes).toUtf8();
    } else {
        QTextDocument document;
        if (!rtf::read(bytes, document))
            return 1;
        if (std::strcmp(argv[1], "write") == 0)
            out = rtf::write(document);
    }
    if (argc > 3) {
        QFile file(QString::fromLocal8Bit(argv[3]));
        if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
            return 1;
    }
    return 0;
}
