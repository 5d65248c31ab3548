// Six-faced sky: pass f draws cube face f (+z, -z, +x, -x, +y, -y) with that face's texture times the tint,
// opaque, behind everything (no depth writes, both sides drawn).
Shader "Skybox/Six Faces" {
  Properties {
    _Tint ("Tint", Color) = (1, 1, 1, 1)
    _FacePosZ ("+z face", 2D) = "grey" { }
    _FaceNegZ ("-z face", 2D) = "grey" { }
    _FacePosX ("+x face", 2D) = "grey" { }
    _FaceNegX ("-x face", 2D) = "grey" { }
    _FacePosY ("+y face", 2D) = "grey" { }
    _FaceNegY ("-y face", 2D) = "grey" { }
  }
  SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Cull Off
    ZWrite Off
    Pass {
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Tint]
          SetTexture 0 [_FacePosZ] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FacePosZ;
uniform lowp vec4 _Tint;
void main ()
{
  gl_FragData[0] = vec4(texture2D(_FacePosZ, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Tint]
          SetTexture 0 [_FacePosZ] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FacePosZ;
uniform lowp vec4 _Tint;
void main ()
{
  _glesFragData = vec4(texture(_FacePosZ, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
      }
      Program "fp" {
        SubProgram "gles " { "" }
        SubProgram "gles3 " { "" }
      }
    }
    Pass {
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Tint]
          SetTexture 0 [_FaceNegZ] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FaceNegZ;
uniform lowp vec4 _Tint;
void main ()
{
  gl_FragData[0] = vec4(texture2D(_FaceNegZ, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Tint]
          SetTexture 0 [_FaceNegZ] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FaceNegZ;
uniform lowp vec4 _Tint;
void main ()
{
  _glesFragData = vec4(texture(_FaceNegZ, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
      }
      Program "fp" {
        SubProgram "gles " { "" }
        SubProgram "gles3 " { "" }
      }
    }
    Pass {
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Tint]
          SetTexture 0 [_FacePosX] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FacePosX;
uniform lowp vec4 _Tint;
void main ()
{
  gl_FragData[0] = vec4(texture2D(_FacePosX, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Tint]
          SetTexture 0 [_FacePosX] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FacePosX;
uniform lowp vec4 _Tint;
void main ()
{
  _glesFragData = vec4(texture(_FacePosX, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
      }
      Program "fp" {
        SubProgram "gles " { "" }
        SubProgram "gles3 " { "" }
      }
    }
    Pass {
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Tint]
          SetTexture 0 [_FaceNegX] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FaceNegX;
uniform lowp vec4 _Tint;
void main ()
{
  gl_FragData[0] = vec4(texture2D(_FaceNegX, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Tint]
          SetTexture 0 [_FaceNegX] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FaceNegX;
uniform lowp vec4 _Tint;
void main ()
{
  _glesFragData = vec4(texture(_FaceNegX, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
      }
      Program "fp" {
        SubProgram "gles " { "" }
        SubProgram "gles3 " { "" }
      }
    }
    Pass {
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Tint]
          SetTexture 0 [_FacePosY] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FacePosY;
uniform lowp vec4 _Tint;
void main ()
{
  gl_FragData[0] = vec4(texture2D(_FacePosY, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Tint]
          SetTexture 0 [_FacePosY] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FacePosY;
uniform lowp vec4 _Tint;
void main ()
{
  _glesFragData = vec4(texture(_FacePosY, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
      }
      Program "fp" {
        SubProgram "gles " { "" }
        SubProgram "gles3 " { "" }
      }
    }
    Pass {
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Tint]
          SetTexture 0 [_FaceNegY] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FaceNegY;
uniform lowp vec4 _Tint;
void main ()
{
  gl_FragData[0] = vec4(texture2D(_FaceNegY, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Tint]
          SetTexture 0 [_FaceNegY] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in highp vec2 xlv_TEXCOORD0;
uniform sampler2D _FaceNegY;
uniform lowp vec4 _Tint;
void main ()
{
  _glesFragData = vec4(texture(_FaceNegY, xlv_TEXCOORD0).rgb * _Tint.rgb, 1.0);
}
#endif
"
        }
      }
      Program "fp" {
        SubProgram "gles " { "" }
        SubProgram "gles3 " { "" }
      }
    }
  }
  Fallback Off
}
