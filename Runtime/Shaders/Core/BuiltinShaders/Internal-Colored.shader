// Lines and shapes in vertex colours times a tint, with blending, depth and culling set by the material.
Shader "Hidden/Internal-Colored" {
  Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _SrcBlend ("SrcBlend", Int) = 5
    _DstBlend ("DstBlend", Int) = 10
    _ZWrite ("ZWrite", Int) = 1
    _ZTest ("ZTest", Int) = 4
    _Cull ("Cull", Int) = 0
    _ZBias ("ZBias", Float) = 0
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Pass {
      Blend [_SrcBlend] [_DstBlend]
      ZWrite [_ZWrite]
      ZTest [_ZTest]
      Cull [_Cull]
      Offset [_ZBias], [_ZBias]
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Color]
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
uniform lowp vec4 _Color;
void main ()
{
  gl_FragData[0] = xlv_COLOR * _Color;
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Color]
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
void main ()
{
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
uniform lowp vec4 _Color;
void main ()
{
  _glesFragData = xlv_COLOR * _Color;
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
