#ifndef FAKEASSETMANAGER_H
#define FAKEASSETMANAGER_H

#include <QList>
#include <QString>

struct AAssetManager;

/*
    An asset manager of the tests' own: the platform's asset-manager functions,
    defined with the declarations of the platform's own header, serving a directory
    as the package's assets. Like the platform's, an asset's buffer is read-only
    memory, and here it also starts at an odd address, so that a write into it or an
    aligned read of it shows at once.
*/
namespace FakeAssetManager
{
// A manager serving \a root ("share/locale/..." is \a root + "/share/locale/...").
AAssetManager *create(const QString &root);
void destroy(AAssetManager *manager);

// Assets opened and not closed yet, over all managers.
int openAssets();
// The modes of the opens since the last call, in order.
QList<int> takeModes();
}

#endif
