// Opaque surfaces: albedo (texture times colour) lit by the ambient colour, or under DYNAMICLIGHTMAP_ON by the
// realtime lightmap decoded with quarn_DynamicLightmap_HDR, plus emission; and the meta pass that lays the
// surface's albedo or emission out in lightmap space for realtime GI.
Shader "Standard" {
  Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _MainTex ("Albedo", 2D) = "white" {}
    _EmissionColor ("Color", Color) = (0, 0, 0, 1)
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Tags { "LightMode" = "ForwardBase" }
      Cull Off
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Color]
          Vector 1 [_EmissionColor]
          Vector 2 [glstate_lightmodel_ambient]
          SetTexture 0 [_MainTex] 2D 0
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
uniform lowp vec4 glstate_lightmodel_ambient;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _EmissionColor;
void main ()
{
  lowp vec3 albedo = texture2D(_MainTex, xlv_TEXCOORD0).rgb * _Color.rgb;
  highp vec3 light = glstate_lightmodel_ambient.rgb;
  gl_FragData[0] = vec4(albedo * light + _EmissionColor.rgb, 1.0);
}
#endif
"
        }
        SubProgram "gles " {
          Keywords { "DYNAMICLIGHTMAP_ON" }
          Vector 0 [_Color]
          Vector 1 [_EmissionColor]
          Vector 2 [quarn_DynamicLightmapST]
          Vector 3 [quarn_DynamicLightmap_HDR]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [quarn_DynamicLightmap] 2D 1
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord2;
uniform highp vec4 quarn_DynamicLightmapST;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = _glesMultiTexCoord2.xy * quarn_DynamicLightmapST.xy + quarn_DynamicLightmapST.zw;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying highp vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
uniform sampler2D quarn_DynamicLightmap;
uniform highp vec4 quarn_DynamicLightmap_HDR;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _EmissionColor;
void main ()
{
  lowp vec3 albedo = texture2D(_MainTex, xlv_TEXCOORD0).rgb * _Color.rgb;
  highp vec4 encoded = texture2D(quarn_DynamicLightmap, xlv_TEXCOORD1);
  highp vec3 light = quarn_DynamicLightmap_HDR.x * pow(encoded.a, quarn_DynamicLightmap_HDR.y) * encoded.rgb;
  gl_FragData[0] = vec4(albedo * light + _EmissionColor.rgb, 1.0);
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Color]
          Vector 1 [_EmissionColor]
          Vector 2 [glstate_lightmodel_ambient]
          SetTexture 0 [_MainTex] 2D 0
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
uniform lowp vec4 glstate_lightmodel_ambient;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _EmissionColor;
void main ()
{
  lowp vec3 albedo = texture(_MainTex, xlv_TEXCOORD0).rgb * _Color.rgb;
  highp vec3 light = glstate_lightmodel_ambient.rgb;
  _glesFragData = vec4(albedo * light + _EmissionColor.rgb, 1.0);
}
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "DYNAMICLIGHTMAP_ON" }
          Vector 0 [_Color]
          Vector 1 [_EmissionColor]
          Vector 2 [quarn_DynamicLightmapST]
          Vector 3 [quarn_DynamicLightmap_HDR]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [quarn_DynamicLightmap] 2D 1
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord2;
uniform highp vec4 quarn_DynamicLightmapST;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
out highp vec2 xlv_TEXCOORD1;
void main ()
{
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_TEXCOORD1 = _glesMultiTexCoord2.xy * quarn_DynamicLightmapST.xy + quarn_DynamicLightmapST.zw;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in highp vec2 xlv_TEXCOORD0;
in highp vec2 xlv_TEXCOORD1;
uniform sampler2D quarn_DynamicLightmap;
uniform highp vec4 quarn_DynamicLightmap_HDR;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _EmissionColor;
void main ()
{
  lowp vec3 albedo = texture(_MainTex, xlv_TEXCOORD0).rgb * _Color.rgb;
  highp vec4 encoded = texture(quarn_DynamicLightmap, xlv_TEXCOORD1);
  highp vec3 light = quarn_DynamicLightmap_HDR.x * pow(encoded.a, quarn_DynamicLightmap_HDR.y) * encoded.rgb;
  _glesFragData = vec4(albedo * light + _EmissionColor.rgb, 1.0);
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
    Pass {
      Tags { "LightMode" = "Meta" }
      Cull Off
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Color]
          Vector 1 [_EmissionColor]
          Vector 2 [quarn_LightmapST]
          Vector 3 [quarn_DynamicLightmapST]
          Vector 4 [quarn_MetaVertexControl]
          Vector 5 [quarn_MetaFragmentControl]
          Float 6 [quarn_OneOverOutputBoost]
          Float 7 [quarn_MaxOutputValue]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
attribute vec4 _glesMultiTexCoord2;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 quarn_LightmapST;
uniform highp vec4 quarn_DynamicLightmapST;
uniform highp vec4 quarn_MetaVertexControl;
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
  highp vec2 uv = quarn_MetaVertexControl.x > 0.5
      ? _glesMultiTexCoord1.xy * quarn_LightmapST.xy + quarn_LightmapST.zw
      : _glesMultiTexCoord2.xy * quarn_DynamicLightmapST.xy + quarn_DynamicLightmapST.zw;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
varying highp vec2 xlv_TEXCOORD0;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _EmissionColor;
uniform highp vec4 quarn_MetaFragmentControl;
uniform highp float quarn_OneOverOutputBoost;
uniform highp float quarn_MaxOutputValue;
void main ()
{
  highp vec4 result = vec4(0.0);
  if (quarn_MetaFragmentControl.x > 0.5)
  {
    highp vec3 albedo = texture2D(_MainTex, xlv_TEXCOORD0).rgb * _Color.rgb;
    result = vec4(clamp(pow(albedo, vec3(quarn_OneOverOutputBoost)), 0.0, quarn_MaxOutputValue), 1.0);
  }
  else if (quarn_MetaFragmentControl.y > 0.5)
    result = vec4(clamp(_EmissionColor.rgb, 0.0, 1.0), 1.0);
  gl_FragData[0] = result;
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Color]
          Vector 1 [_EmissionColor]
          Vector 2 [quarn_LightmapST]
          Vector 3 [quarn_DynamicLightmapST]
          Vector 4 [quarn_MetaVertexControl]
          Vector 5 [quarn_MetaFragmentControl]
          Float 6 [quarn_OneOverOutputBoost]
          Float 7 [quarn_MaxOutputValue]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 quarn_LightmapST;
uniform highp vec4 quarn_DynamicLightmapST;
uniform highp vec4 quarn_MetaVertexControl;
out highp vec2 xlv_TEXCOORD0;
void main ()
{
  highp vec2 uv = quarn_MetaVertexControl.x > 0.5
      ? _glesMultiTexCoord1.xy * quarn_LightmapST.xy + quarn_LightmapST.zw
      : _glesMultiTexCoord2.xy * quarn_DynamicLightmapST.xy + quarn_DynamicLightmapST.zw;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in highp vec2 xlv_TEXCOORD0;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _EmissionColor;
uniform highp vec4 quarn_MetaFragmentControl;
uniform highp float quarn_OneOverOutputBoost;
uniform highp float quarn_MaxOutputValue;
void main ()
{
  highp vec4 result = vec4(0.0);
  if (quarn_MetaFragmentControl.x > 0.5)
  {
    highp vec3 albedo = texture(_MainTex, xlv_TEXCOORD0).rgb * _Color.rgb;
    result = vec4(clamp(pow(albedo, vec3(quarn_OneOverOutputBoost)), 0.0, quarn_MaxOutputValue), 1.0);
  }
  else if (quarn_MetaFragmentControl.y > 0.5)
    result = vec4(clamp(_EmissionColor.rgb, 0.0, 1.0), 1.0);
  _glesFragData = result;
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
