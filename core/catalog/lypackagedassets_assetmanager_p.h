#ifndef LYPACKAGEDASSETS_ASSETMANAGER_P_H
#define LYPACKAGEDASSETS_ASSETMANAGER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <QByteArray>

#include <android/asset_manager.h>
#include <android/asset_manager_jni.h>

/*
    The package's assets through the platform's asset manager
    (lypackagedassets_assetmanager.cpp). Asset handles are the manager's AAsset
    objects, passed as the opaque pointers that LyPackagedAssets::Asset keeps.
*/
namespace LyI18nPrivate::LyPackagedAssets::AssetManager
{
#ifndef Q_OS_ANDROID
// Whether this process has the asset-manager functions at all: off Android only one
// that brings its own asset manager has.
bool isProvided();
#endif

// The native handle of the framework's asset manager object.
AAssetManager *fromJava(JNIEnv *env, jobject assetManager);

// The asset at \a assetPath (relative to the asset root), or null.
void *open(AAssetManager *manager, const QByteArray &assetPath);
qint64 length(void *asset);
const void *buffer(void *asset);
void close(void *asset);
}

#endif
