// Text: the glyph texture's alpha shapes the vertex colour times the text colour.
Shader "GUI/Text Shader" {
  Properties {
    _MainTex ("Font Texture", 2D) = "white" { }
    _Color ("Text Color", Color) = (1, 1, 1, 1)
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" "PreviewType" = "Plane" }
    Lighting Off Cull Off ZTest Always ZWrite Off
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Color]
          SetTexture 0 [_MainTex] 2D 0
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
void main ()
{
  lowp vec4 c = xlv_COLOR * _Color;
  c.a *= texture2D(_MainTex, xlv_TEXCOORD0).a;
  gl_FragData[0] = c;
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Color]
          SetTexture 0 [_MainTex] 2D 0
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
void main ()
{
  lowp vec4 c = xlv_COLOR * _Color;
  c.a *= texture(_MainTex, xlv_TEXCOORD0).a;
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
