// Any bytes as a hand-over message, sent through a real local socket to the receiver of a running
// instance: exactly one text reaches the handler, and it is the message up to its first NUL byte,
// cut to the receiver's bound. The text then goes through the command interpreter.
#include "app/commandline.h"
#include "app/shell.h"
#include "platform/core/ascii.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Receiver
{
    QList<QByteArray> texts;
    shell::HandOverServer server{[this](const QByteArray& text) {
        texts.append(text);
        return true;
    }};
    QString folder;
};

Receiver& receiver()
{
    static Receiver* instance = [] {
        static int argc = 1;
        static char name[] = "fuzz_handover";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        auto* r = new Receiver;
        r->folder = QDir::tempPath() + QStringLiteral("/quillory-fuzz-handover-%1").arg(::getpid());
        QDir().mkpath(r->folder);
        ::chmod(QFile::encodeName(r->folder).constData(), 0700);
        check(r->server.listen(r->folder, nullptr));
        return r;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Receiver& r = receiver();
    r.texts.clear();
    const QByteArray message(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QLocalSocket peer;
        peer.connectToServer(shell::SocketPath(r.folder));
        check(peer.waitForConnected(5000));
        peer.write(message);
        peer.flush();
        // A peer that leaves without its NUL gives what it sent.
        peer.disconnectFromServer();
        QElapsedTimer clock;
        clock.start();
        while (r.texts.isEmpty() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (peer.state() != QLocalSocket::UnconnectedState)
                peer.waitForDisconnected(1);
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    check(r.texts.size() == 1);
    const qsizetype nul = message.indexOf('\0');
    const QByteArray expected = (nul >= 0 ? message.left(nul) : message).left(shell::HandOverServer::kMaxTextBytes);
    check(r.texts.front() == expected);
    check(r.server.peerCount() <= shell::HandOverServer::kMaxPeers);

    const Command command = commandline::interpret(ascii::toUpper(r.texts.front()));
    if (command.kind == CommandKind::OpenNote)
        check(!command.path.isEmpty());
    return 0;
}
