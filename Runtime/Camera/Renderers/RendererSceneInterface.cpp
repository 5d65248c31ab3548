/*
 * Holds the installed renderer scene as a plain pointer; replacing it deletes nothing.
 */
#include "Runtime/Camera/Renderers/RendererSceneInterface.h"

namespace
{
IRendererScene* gInstalledRendererScene = nullptr;
} // namespace

void SetIRendererScene(IRendererScene* scene)
{
    gInstalledRendererScene = scene;
}

IRendererScene* GetIRendererScene()
{
    return gInstalledRendererScene;
}
