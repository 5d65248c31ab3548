// UI: the canvas's default material. The vertex colour times the tint times the texture (plus the sample
// offset an alpha-only texture asks for), cut to the canvas-space clip rect when it is on, blended over what
// is behind. The stencil state, the colour mask and the alpha clip are material properties, so that masks
// can make stencil variants of any UI material.
Shader "UI/Default" {
  Properties {
    [PerRendererData] _MainTex ("Texture", 2D) = "white" { }
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _StencilComp ("Stencil Comparison", Float) = 8
    _StencilRef ("Stencil Reference", Float) = 0
    _StencilOp ("Stencil Operation", Float) = 0
    _StencilWriteMask ("Stencil Write Mask", Float) = 255
    _StencilReadMask ("Stencil Read Mask", Float) = 255
    _ColorWriteMask ("Colour Write Mask", Float) = 15
    _UseAlphaClip ("Alpha Clip", Float) = 0
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" "PreviewType" = "Plane" "CanUseSpriteAtlas" = "True" }
    Stencil {
      Ref [_StencilRef]
      Comp [_StencilComp]
      Pass [_StencilOp]
      ReadMask [_StencilReadMask]
      WriteMask [_StencilWriteMask]
    }
    Cull Off
    Lighting Off
    ZWrite Off
    ZTest LEqual
    Blend SrcAlpha OneMinusSrcAlpha
    ColorMask [_ColorWriteMask]
    Pass {
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Color]
          Vector 1 [_TextureSampleAdd]
          Vector 2 [_ClipRect]
          Float 3 [_UseClipRect]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main ()
{
  xlv_COLOR = _glesColor * _Color;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = _glesVertex.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
uniform sampler2D _MainTex;
uniform lowp vec4 _TextureSampleAdd;
uniform highp vec4 _ClipRect;
uniform highp float _UseClipRect;
void main ()
{
  lowp vec4 c = (texture2D(_MainTex, xlv_TEXCOORD0) + _TextureSampleAdd) * xlv_COLOR;
  if (_UseClipRect > 0.5)
  {
    highp vec2 inside = step(_ClipRect.xy, xlv_TEXCOORD1) * step(xlv_TEXCOORD1, _ClipRect.zw);
    c.a *= inside.x * inside.y;
  }
  gl_FragData[0] = c;
}
#endif
"
        }
        SubProgram "gles " {
          Keywords { "UI_ALPHA_CLIP" }
          Vector 0 [_Color]
          Vector 1 [_TextureSampleAdd]
          Vector 2 [_ClipRect]
          Float 3 [_UseClipRect]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main ()
{
  xlv_COLOR = _glesColor * _Color;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = _glesVertex.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
uniform sampler2D _MainTex;
uniform lowp vec4 _TextureSampleAdd;
uniform highp vec4 _ClipRect;
uniform highp float _UseClipRect;
void main ()
{
  lowp vec4 c = (texture2D(_MainTex, xlv_TEXCOORD0) + _TextureSampleAdd) * xlv_COLOR;
  if (_UseClipRect > 0.5)
  {
    highp vec2 inside = step(_ClipRect.xy, xlv_TEXCOORD1) * step(xlv_TEXCOORD1, _ClipRect.zw);
    c.a *= inside.x * inside.y;
  }
  if (c.a < 0.001) discard;
  gl_FragData[0] = c;
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Color]
          Vector 1 [_TextureSampleAdd]
          Vector 2 [_ClipRect]
          Float 3 [_UseClipRect]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec2 xlv_TEXCOORD1;
void main ()
{
  xlv_COLOR = _glesColor * _Color;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = _glesVertex.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in lowp vec4 xlv_COLOR;
in highp vec2 xlv_TEXCOORD0;
in highp vec2 xlv_TEXCOORD1;
uniform sampler2D _MainTex;
uniform lowp vec4 _TextureSampleAdd;
uniform highp vec4 _ClipRect;
uniform highp float _UseClipRect;
void main ()
{
  lowp vec4 c = (texture(_MainTex, xlv_TEXCOORD0) + _TextureSampleAdd) * xlv_COLOR;
  if (_UseClipRect > 0.5)
  {
    highp vec2 inside = step(_ClipRect.xy, xlv_TEXCOORD1) * step(xlv_TEXCOORD1, _ClipRect.zw);
    c.a *= inside.x * inside.y;
  }
  _glesFragData = c;
}
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "UI_ALPHA_CLIP" }
          Vector 0 [_Color]
          Vector 1 [_TextureSampleAdd]
          Vector 2 [_ClipRect]
          Float 3 [_UseClipRect]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec2 xlv_TEXCOORD1;
void main ()
{
  xlv_COLOR = _glesColor * _Color;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = _glesVertex.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in lowp vec4 xlv_COLOR;
in highp vec2 xlv_TEXCOORD0;
in highp vec2 xlv_TEXCOORD1;
uniform sampler2D _MainTex;
uniform lowp vec4 _TextureSampleAdd;
uniform highp vec4 _ClipRect;
uniform highp float _UseClipRect;
void main ()
{
  lowp vec4 c = (texture(_MainTex, xlv_TEXCOORD0) + _TextureSampleAdd) * xlv_COLOR;
  if (_UseClipRect > 0.5)
  {
    highp vec2 inside = step(_ClipRect.xy, xlv_TEXCOORD1) * step(xlv_TEXCOORD1, _ClipRect.zw);
    c.a *= inside.x * inside.y;
  }
  if (c.a < 0.001) discard;
  _glesFragData = c;
}
#endif
"
        }
      }
      // The vertex program holds both stages; the fragment stage has nothing of its own.
      Program "fp" {
        SubProgram "gles " { "" }
        SubProgram "gles3 " { "" }
      }
    }
  }
  Fallback Off
}
