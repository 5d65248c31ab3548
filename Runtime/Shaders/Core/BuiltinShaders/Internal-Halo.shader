// Light halos: the vertex colour times the falloff texture's alpha, added to what is drawn in front of them.
Shader "Hidden/Internal-Halo" {
  Properties {
    _HaloFalloff ("Halo Falloff", 2D) = "white" { }
  }
  SubShader {
    Tags { "ForceSupported" = "True" }
    Lighting Off
    Blend One One
    Cull Off
    ZWrite Off
    ZTest LEqual
    Pass {
      Program "vp" {
        SubProgram "gles " {
          SetTexture 0 [_HaloFalloff] 2D 0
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
uniform sampler2D _HaloFalloff;
void main ()
{
  gl_FragData[0] = xlv_COLOR * texture2D(_HaloFalloff, xlv_TEXCOORD0).a;
}
#endif
"
        }
        SubProgram "gles3 " {
          SetTexture 0 [_HaloFalloff] 2D 0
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
uniform sampler2D _HaloFalloff;
void main ()
{
  _glesFragData = xlv_COLOR * texture(_HaloFalloff, xlv_TEXCOORD0).a;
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
