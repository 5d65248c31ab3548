// Screen-space shadow collection: for every pixel the camera's depth gives the world point (along the view ray
// to the far plane under a perspective camera; under an orthographic one at the screen position, the depth
// running linearly from the near plane to the far one), the split whose range holds its view depth gives the
// point in the shadow map, and the mask keeps the lit fraction, at least the light's 1 - strength. Sub-shader 1
// averages a 5 x 5 texel neighbourhood for soft shadows.
Shader "Hidden/Internal-PrePassCollectShadows" {
  Properties {
    _ShadowMapTexture ("", 2D) = "white" { }
  }
  SubShader {
    Pass {
      ZWrite Off
      ZTest Always
      Cull Off
      Program "vp" {
        SubProgram "gles " {
          SetTexture 0 [_ShadowMapTexture] 2D 0
          SetTexture 1 [_CameraDepthTexture] 2D 1
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_TEXCOORD1;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = _glesNormal;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_TEXCOORD1;
uniform highp sampler2D _ShadowMapTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 quarn_OrthoParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets0;
highp float Lit (highp vec3 coord)
{
  return texture2D(_ShadowMapTexture, coord.xy).x < coord.z ? 0.0 : 1.0;
}
void main ()
{
  highp float depth = texture2D(_CameraDepthTexture, xlv_TEXCOORD0).x;
  highp vec3 view;
  if (quarn_OrthoParams.w > 0.5)
    view = vec3(xlv_TEXCOORD1.xy, mix(_ProjectionParams.y, _ProjectionParams.z, depth));
  else
    view = xlv_TEXCOORD1 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec4 world = _CameraToWorld * vec4(view, 1.0);
  highp vec4 z = vec4(view.z);
  highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  highp vec4 coord = (_World2Shadow * world) * weights.x + (_World2Shadow1 * world) * weights.y +
                     (_World2Shadow2 * world) * weights.z + (_World2Shadow3 * world) * weights.w;
  highp float lit = Lit(coord.xyz);
  gl_FragData[0] = vec4(max(lit, _LightShadowData.x));
}
#endif
"
        }
        SubProgram "gles3 " {
          SetTexture 0 [_ShadowMapTexture] 2D 0
          SetTexture 1 [_CameraDepthTexture] 2D 1
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_TEXCOORD1;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = _glesNormal;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in highp vec2 xlv_TEXCOORD0;
in highp vec3 xlv_TEXCOORD1;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 quarn_OrthoParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets0;
highp float Lit (highp vec3 coord)
{
  return texture(_ShadowMapTexture, coord);
}
void main ()
{
  highp float depth = texture(_CameraDepthTexture, xlv_TEXCOORD0).x;
  highp vec3 view;
  if (quarn_OrthoParams.w > 0.5)
    view = vec3(xlv_TEXCOORD1.xy, mix(_ProjectionParams.y, _ProjectionParams.z, depth));
  else
    view = xlv_TEXCOORD1 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec4 world = _CameraToWorld * vec4(view, 1.0);
  highp vec4 z = vec4(view.z);
  highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  highp vec4 coord = (_World2Shadow * world) * weights.x + (_World2Shadow1 * world) * weights.y +
                     (_World2Shadow2 * world) * weights.z + (_World2Shadow3 * world) * weights.w;
  highp float lit = Lit(coord.xyz);
  _glesFragData = vec4(max(lit, _LightShadowData.x));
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
  SubShader {
    Tags { "ShadowmapFilter" = "PCF_5x5" }
    Pass {
      ZWrite Off
      ZTest Always
      Cull Off
      Program "vp" {
        SubProgram "gles " {
          SetTexture 0 [_ShadowMapTexture] 2D 0
          SetTexture 1 [_CameraDepthTexture] 2D 1
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_TEXCOORD1;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = _glesNormal;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_TEXCOORD1;
uniform highp sampler2D _ShadowMapTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 quarn_OrthoParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets0;
highp float Lit (highp vec3 coord)
{
  return texture2D(_ShadowMapTexture, coord.xy).x < coord.z ? 0.0 : 1.0;
}
void main ()
{
  highp float depth = texture2D(_CameraDepthTexture, xlv_TEXCOORD0).x;
  highp vec3 view;
  if (quarn_OrthoParams.w > 0.5)
    view = vec3(xlv_TEXCOORD1.xy, mix(_ProjectionParams.y, _ProjectionParams.z, depth));
  else
    view = xlv_TEXCOORD1 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec4 world = _CameraToWorld * vec4(view, 1.0);
  highp vec4 z = vec4(view.z);
  highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  highp vec4 coord = (_World2Shadow * world) * weights.x + (_World2Shadow1 * world) * weights.y +
                     (_World2Shadow2 * world) * weights.z + (_World2Shadow3 * world) * weights.w;
  highp vec2 texel = -2.0 * _ShadowOffsets0.xy;
  highp float lit = 0.0;
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x)
      lit += Lit(vec3(coord.xy + vec2(float(x), float(y)) * texel, coord.z));
  lit = lit / 25.0;
  gl_FragData[0] = vec4(max(lit, _LightShadowData.x));
}
#endif
"
        }
        SubProgram "gles3 " {
          SetTexture 0 [_ShadowMapTexture] 2D 0
          SetTexture 1 [_CameraDepthTexture] 2D 1
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_TEXCOORD1;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = _glesNormal;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in highp vec2 xlv_TEXCOORD0;
in highp vec3 xlv_TEXCOORD1;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 quarn_OrthoParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets0;
highp float Lit (highp vec3 coord)
{
  return texture(_ShadowMapTexture, coord);
}
void main ()
{
  highp float depth = texture(_CameraDepthTexture, xlv_TEXCOORD0).x;
  highp vec3 view;
  if (quarn_OrthoParams.w > 0.5)
    view = vec3(xlv_TEXCOORD1.xy, mix(_ProjectionParams.y, _ProjectionParams.z, depth));
  else
    view = xlv_TEXCOORD1 / (_ZBufferParams.x * depth + _ZBufferParams.y);
  highp vec4 world = _CameraToWorld * vec4(view, 1.0);
  highp vec4 z = vec4(view.z);
  highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  highp vec4 coord = (_World2Shadow * world) * weights.x + (_World2Shadow1 * world) * weights.y +
                     (_World2Shadow2 * world) * weights.z + (_World2Shadow3 * world) * weights.w;
  highp vec2 texel = -2.0 * _ShadowOffsets0.xy;
  highp float lit = 0.0;
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x)
      lit += Lit(vec3(coord.xy + vec2(float(x), float(y)) * texel, coord.z));
  lit = lit / 25.0;
  _glesFragData = vec4(max(lit, _LightShadowData.x));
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
