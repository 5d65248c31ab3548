// Immediate-mode GUI blits: the texture's colour with the vertex colour's alpha, cut to the clip mask (sampled
// where the GUI clip-texture matrix takes the world position).
Shader "Hidden/Internal-GUITextureBlit" {
  Properties {
    _MainTex ("Texture", 2D) = "white" { }
    _GUIClipTexture ("Clip Texture", 2D) = "white" { }
  }
  SubShader {
    Tags { "ForceSupported" = "True" }
    Lighting Off
    Blend SrcAlpha OneMinusSrcAlpha
    Cull Off
    ZWrite Off
    ZTest Always
    Pass {
      Program "vp" {
        SubProgram "gles " {
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_GUIClipTexture] 2D 1
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _GUIClipTextureMatrix;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main ()
{
  xlv_TEXCOORD1 = (_GUIClipTextureMatrix * (_Object2World * _glesVertex)).xy;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0);
  c.a *= xlv_COLOR.a * texture2D(_GUIClipTexture, xlv_TEXCOORD1).a;
  gl_FragData[0] = c;
}
#endif
"
        }
        SubProgram "gles3 " {
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_GUIClipTexture] 2D 1
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _GUIClipTextureMatrix;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec2 xlv_TEXCOORD1;
void main ()
{
  xlv_TEXCOORD1 = (_GUIClipTextureMatrix * (_Object2World * _glesVertex)).xy;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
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
uniform sampler2D _GUIClipTexture;
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0);
  c.a *= xlv_COLOR.a * texture(_GUIClipTexture, xlv_TEXCOORD1).a;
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
