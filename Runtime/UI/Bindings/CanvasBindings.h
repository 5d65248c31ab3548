// The UI module's internal calls: "QuarnEngine.Canvas::", "CanvasGroup::", "CanvasRenderer::" and
// "RectTransformUtility::", and the engine's raise of the managed will-render-canvases notice.
#pragma once

/// Registers the canvas classes' internal calls.
void RegisterUIBindings();
/// Registers the look-up of the managed raise of the will-render notice with the scripts' class look-ups
/// (a missing method is logged when the classes are resolved).
void RegisterWillRenderCanvasesLookup();
/// Calls the managed static "SendWillRenderCanvases" of the canvas class; a raised exception is logged.
/// Does nothing before the classes were resolved or when the method was not found.
void SendWillRenderCanvasesToScripts();
