#include "lypackagedassets_p.h"

#include <android/asset_manager.h>
#include <android/asset_manager_jni.h>

// Everything that touches the platform's asset manager, against its own declarations.
// Nothing here needs Android itself, so this very code is built and tested on every
// system that has the declarations: off Android the tests serve a directory through
// these same functions. Only asking the application's context for the manager's Java
// object stays with the Android layer.

#ifndef Q_OS_ANDROID
// Off Android only a process that brings an asset manager of its own (the tests' one)
// defines these; elsewhere they stay unresolved and no manager is ever set.
#pragma weak AAssetManager_fromJava
#pragma weak AAssetManager_open
#pragma weak AAsset_getLength64
#pragma weak AAsset_getBuffer
#pragma weak AAsset_close
#endif

namespace LyI18nPrivate::LyPackagedAssets::AssetManager
{
#ifndef Q_OS_ANDROID
bool isProvided()
{
    return AAssetManager_open && AAsset_getLength64 && AAsset_getBuffer && AAsset_close;
}
#endif

AAssetManager *fromJava(JNIEnv *env, jobject assetManager)
{
    return AAssetManager_fromJava(env, assetManager);
}

void *open(AAssetManager *manager, const QByteArray &assetPath)
{
    // No access pattern declared: the whole content is asked for, or copied once.
    return AAssetManager_open(manager, assetPath.constData(), AASSET_MODE_UNKNOWN);
}

qint64 length(void *asset)
{
    return qint64(AAsset_getLength64(static_cast<AAsset *>(asset)));
}

const void *buffer(void *asset)
{
    return AAsset_getBuffer(static_cast<AAsset *>(asset));
}

void close(void *asset)
{
    AAsset_close(static_cast<AAsset *>(asset));
}
}
