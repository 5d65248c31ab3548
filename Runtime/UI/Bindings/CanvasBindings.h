// The UI module's internal calls: "QuarnEngine.Canvas::", "CanvasGroup::", "CanvasRenderer::" and
// "RectTransformUtility::", and the engine's raise of the managed will-render-canvases notice.
#pragma once

/// Registers the canvas classes' internal calls.
void RegisterUIBindings();
/// Calls the managed static "SendWillRenderCanvases" of the canvas class; a raised exception is logged.
/// Does nothing while the managed class is not loaded.
void SendWillRenderCanvasesToScripts();
