// Takes N keys from one counter, each in a transaction of its own, and prints them.
// Used by the test of two workstations taking keys at the same time.
#include <QCoreApplication>
#include <QTextStream>

#include "core/Contatori.h"
#include "platform/Connection.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 6)
        return 2;
    const ConnectionParams params{a[1], a[2], a[3], qEnvironmentVariable("NEVARI_WORKER_PASSWORD")};
    const QString counter = a[4];
    const int n = a[5].toInt();
    QTextStream out(stdout);
    for (int i = 0; i < n; ++i) {
        Connection cn(params);
        if (!cn.isOpen() || !cn.beginTransaction())
            return 1;
        const int key = ContatoreNext(cn, counter);
        if (key < 0 || !cn.commit())
            return 1;
        out << key << '\n';
    }
    return 0;
}
