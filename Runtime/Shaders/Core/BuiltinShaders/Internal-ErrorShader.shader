// Drawn in place of a shader that does not parse or suits no sub-shader: plain magenta.
Shader "Hidden/InternalErrorShader" {
  SubShader {
    Tags { "Queue" = "Geometry" }
    Pass {
      Cull Off
      Program "vp" {
        SubProgram "gles " {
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
void main ()
{
  gl_FragData[0] = vec4(1.0, 0.0, 1.0, 1.0);
}
#endif
"
        }
        SubProgram "gles3 " {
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
void main ()
{
  _glesFragData = vec4(1.0, 0.0, 1.0, 1.0);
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
