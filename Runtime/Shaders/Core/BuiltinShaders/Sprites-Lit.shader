// Lit sprites: the sprite's texture times its vertex colour and the material's tint, lit in the base pass by
// the ambient light's spherical harmonics, the main (directional) light and up to four vertex lights, and in
// one additive pass per further pixel light (directional, point or spot, by the light's keyword; a point
// light's falloff along its range through _LightMatrix0, a spot light's cone through _LightTexture0 as well).
// Sprites lie in the world's xy plane facing the camera: their normal is (0, 0, -1) whatever their transform.
// Premultiplied and blended over what is behind, like the unlit sprites. Into shadow maps they write the depth of
// their texels that are at least half opaque. Drawn in the opaque run, the base pass takes the main light's
// shadow: from its depth map (compared in the sampler where the device can), or from the screen-sized mask.
Shader "Sprites/Lit" {
  Properties {
    [PerRendererData] _MainTex ("Sprite Texture", 2D) = "white" { }
    _Color ("Tint", Color) = (1, 1, 1, 1)
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" "CanUseSpriteAtlas" = "True" }
    Cull Off
    ZWrite Off
    Pass {
      Tags { "LightMode" = "ForwardBase" }
      Blend One OneMinusSrcAlpha
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          Vector 3 [quarn_SHAr]
          Vector 4 [quarn_SHAg]
          Vector 5 [quarn_SHAb]
          Vector 6 [quarn_SHBr]
          Vector 7 [quarn_SHBg]
          Vector 8 [quarn_SHBb]
          Vector 9 [quarn_SHC]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  light += _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_LIGHT = light;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 lit = c.rgb * xlv_LIGHT * c.a;
  gl_FragData[0] = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles " {
          Keywords { "VERTEXLIGHT_ON" }
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          Vector 3 [quarn_SHAr]
          Vector 4 [quarn_SHAg]
          Vector 5 [quarn_SHAb]
          Vector 6 [quarn_SHBr]
          Vector 7 [quarn_SHBg]
          Vector 8 [quarn_SHBb]
          Vector 9 [quarn_SHC]
          Vector 10 [quarn_4LightPosX0]
          Vector 11 [quarn_4LightPosY0]
          Vector 12 [quarn_4LightPosZ0]
          Vector 13 [quarn_4LightAtten0]
          Vector 14 [quarn_LightColor0]
          Vector 15 [quarn_LightColor1]
          Vector 16 [quarn_LightColor2]
          Vector 17 [quarn_LightColor3]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
uniform highp vec4 quarn_4LightPosX0;
uniform highp vec4 quarn_4LightPosY0;
uniform highp vec4 quarn_4LightPosZ0;
uniform highp vec4 quarn_4LightAtten0;
uniform highp vec4 quarn_LightColor0;
uniform highp vec4 quarn_LightColor1;
uniform highp vec4 quarn_LightColor2;
uniform highp vec4 quarn_LightColor3;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  light += _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  highp vec3 p = (_Object2World * _glesVertex).xyz;
  highp vec4 dx = quarn_4LightPosX0 - p.x;
  highp vec4 dy = quarn_4LightPosY0 - p.y;
  highp vec4 dz = quarn_4LightPosZ0 - p.z;
  highp vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
  highp vec4 ndotl = max(vec4(0.0), dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2);
  highp vec4 diffuse = ndotl / (1.0 + d2 * quarn_4LightAtten0);
  light += quarn_LightColor0.rgb * diffuse.x + quarn_LightColor1.rgb * diffuse.y
         + quarn_LightColor2.rgb * diffuse.z + quarn_LightColor3.rgb * diffuse.w;
  xlv_LIGHT = light;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 lit = c.rgb * xlv_LIGHT * c.a;
  gl_FragData[0] = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles " {
          Keywords { "SHADOWS_DEPTH" }
          Matrix 0 [_World2Shadow]
          Vector 4 [_Color]
          Vector 5 [_WorldSpaceLightPos0]
          Vector 6 [_LightColor0]
          Vector 7 [quarn_SHAr]
          Vector 8 [quarn_SHAg]
          Vector 9 [quarn_SHAb]
          Vector 10 [quarn_SHBr]
          Vector 11 [quarn_SHBg]
          Vector 12 [quarn_SHBb]
          Vector 13 [quarn_SHC]
          Vector 14 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
  highp float atten = texture2D(_ShadowMapTexture, coord.xy).x < coord.z ? _LightShadowData.x : 1.0;
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  gl_FragData[0] = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles " {
          Keywords { "VERTEXLIGHT_ON" "SHADOWS_DEPTH" }
          Matrix 0 [_World2Shadow]
          Vector 4 [_Color]
          Vector 5 [_WorldSpaceLightPos0]
          Vector 6 [_LightColor0]
          Vector 7 [quarn_SHAr]
          Vector 8 [quarn_SHAg]
          Vector 9 [quarn_SHAb]
          Vector 10 [quarn_SHBr]
          Vector 11 [quarn_SHBg]
          Vector 12 [quarn_SHBb]
          Vector 13 [quarn_SHC]
          Vector 14 [quarn_4LightPosX0]
          Vector 15 [quarn_4LightPosY0]
          Vector 16 [quarn_4LightPosZ0]
          Vector 17 [quarn_4LightAtten0]
          Vector 18 [quarn_LightColor0]
          Vector 19 [quarn_LightColor1]
          Vector 20 [quarn_LightColor2]
          Vector 21 [quarn_LightColor3]
          Vector 22 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
uniform highp vec4 quarn_4LightPosX0;
uniform highp vec4 quarn_4LightPosY0;
uniform highp vec4 quarn_4LightPosZ0;
uniform highp vec4 quarn_4LightAtten0;
uniform highp vec4 quarn_LightColor0;
uniform highp vec4 quarn_LightColor1;
uniform highp vec4 quarn_LightColor2;
uniform highp vec4 quarn_LightColor3;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  highp vec3 p = (_Object2World * _glesVertex).xyz;
  highp vec4 dx = quarn_4LightPosX0 - p.x;
  highp vec4 dy = quarn_4LightPosY0 - p.y;
  highp vec4 dz = quarn_4LightPosZ0 - p.z;
  highp vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
  highp vec4 ndotl = max(vec4(0.0), dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2);
  highp vec4 diffuse = ndotl / (1.0 + d2 * quarn_4LightAtten0);
  light += quarn_LightColor0.rgb * diffuse.x + quarn_LightColor1.rgb * diffuse.y
         + quarn_LightColor2.rgb * diffuse.z + quarn_LightColor3.rgb * diffuse.w;
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
  highp float atten = texture2D(_ShadowMapTexture, coord.xy).x < coord.z ? _LightShadowData.x : 1.0;
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  gl_FragData[0] = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles " {
          Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
          Matrix 0 [_World2Shadow]
          Vector 4 [_Color]
          Vector 5 [_WorldSpaceLightPos0]
          Vector 6 [_LightColor0]
          Vector 7 [quarn_SHAr]
          Vector 8 [quarn_SHAg]
          Vector 9 [quarn_SHAb]
          Vector 10 [quarn_SHBr]
          Vector 11 [quarn_SHBg]
          Vector 12 [quarn_SHBb]
          Vector 13 [quarn_SHC]
          Vector 14 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform lowp sampler2DShadow _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
  highp float atten = max(shadow2DEXT(_ShadowMapTexture, coord), _LightShadowData.x);
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  gl_FragData[0] = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles " {
          Keywords { "VERTEXLIGHT_ON" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
          Matrix 0 [_World2Shadow]
          Vector 4 [_Color]
          Vector 5 [_WorldSpaceLightPos0]
          Vector 6 [_LightColor0]
          Vector 7 [quarn_SHAr]
          Vector 8 [quarn_SHAg]
          Vector 9 [quarn_SHAb]
          Vector 10 [quarn_SHBr]
          Vector 11 [quarn_SHBg]
          Vector 12 [quarn_SHBb]
          Vector 13 [quarn_SHC]
          Vector 14 [quarn_4LightPosX0]
          Vector 15 [quarn_4LightPosY0]
          Vector 16 [quarn_4LightPosZ0]
          Vector 17 [quarn_4LightAtten0]
          Vector 18 [quarn_LightColor0]
          Vector 19 [quarn_LightColor1]
          Vector 20 [quarn_LightColor2]
          Vector 21 [quarn_LightColor3]
          Vector 22 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
uniform highp vec4 quarn_4LightPosX0;
uniform highp vec4 quarn_4LightPosY0;
uniform highp vec4 quarn_4LightPosZ0;
uniform highp vec4 quarn_4LightAtten0;
uniform highp vec4 quarn_LightColor0;
uniform highp vec4 quarn_LightColor1;
uniform highp vec4 quarn_LightColor2;
uniform highp vec4 quarn_LightColor3;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  highp vec3 p = (_Object2World * _glesVertex).xyz;
  highp vec4 dx = quarn_4LightPosX0 - p.x;
  highp vec4 dy = quarn_4LightPosY0 - p.y;
  highp vec4 dz = quarn_4LightPosZ0 - p.z;
  highp vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
  highp vec4 ndotl = max(vec4(0.0), dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2);
  highp vec4 diffuse = ndotl / (1.0 + d2 * quarn_4LightAtten0);
  light += quarn_LightColor0.rgb * diffuse.x + quarn_LightColor1.rgb * diffuse.y
         + quarn_LightColor2.rgb * diffuse.z + quarn_LightColor3.rgb * diffuse.w;
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_shadow_samplers : enable
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform lowp sampler2DShadow _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
  highp float atten = max(shadow2DEXT(_ShadowMapTexture, coord), _LightShadowData.x);
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  gl_FragData[0] = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles " {
          Keywords { "SHADOWS_SCREEN" }
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          Vector 3 [quarn_SHAr]
          Vector 4 [quarn_SHAg]
          Vector 5 [quarn_SHAb]
          Vector 6 [quarn_SHBr]
          Vector 7 [quarn_SHBg]
          Vector 8 [quarn_SHBb]
          Vector 9 [quarn_SHC]
          Vector 10 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = gl_Position;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp float atten = texture2D(_ShadowMapTexture, xlv_SHADOW.xy / xlv_SHADOW.w * 0.5 + 0.5).x;
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  gl_FragData[0] = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles " {
          Keywords { "VERTEXLIGHT_ON" "SHADOWS_SCREEN" }
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          Vector 3 [quarn_SHAr]
          Vector 4 [quarn_SHAg]
          Vector 5 [quarn_SHAb]
          Vector 6 [quarn_SHBr]
          Vector 7 [quarn_SHBg]
          Vector 8 [quarn_SHBb]
          Vector 9 [quarn_SHC]
          Vector 10 [quarn_4LightPosX0]
          Vector 11 [quarn_4LightPosY0]
          Vector 12 [quarn_4LightPosZ0]
          Vector 13 [quarn_4LightAtten0]
          Vector 14 [quarn_LightColor0]
          Vector 15 [quarn_LightColor1]
          Vector 16 [quarn_LightColor2]
          Vector 17 [quarn_LightColor3]
          Vector 18 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
uniform highp vec4 quarn_4LightPosX0;
uniform highp vec4 quarn_4LightPosY0;
uniform highp vec4 quarn_4LightPosZ0;
uniform highp vec4 quarn_4LightAtten0;
uniform highp vec4 quarn_LightColor0;
uniform highp vec4 quarn_LightColor1;
uniform highp vec4 quarn_LightColor2;
uniform highp vec4 quarn_LightColor3;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  highp vec3 p = (_Object2World * _glesVertex).xyz;
  highp vec4 dx = quarn_4LightPosX0 - p.x;
  highp vec4 dy = quarn_4LightPosY0 - p.y;
  highp vec4 dz = quarn_4LightPosZ0 - p.z;
  highp vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
  highp vec4 ndotl = max(vec4(0.0), dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2);
  highp vec4 diffuse = ndotl / (1.0 + d2 * quarn_4LightAtten0);
  light += quarn_LightColor0.rgb * diffuse.x + quarn_LightColor1.rgb * diffuse.y
         + quarn_LightColor2.rgb * diffuse.z + quarn_LightColor3.rgb * diffuse.w;
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = gl_Position;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_LIGHT;
varying highp vec3 xlv_SUN;
varying highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp float atten = texture2D(_ShadowMapTexture, xlv_SHADOW.xy / xlv_SHADOW.w * 0.5 + 0.5).x;
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  gl_FragData[0] = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          Vector 3 [quarn_SHAr]
          Vector 4 [quarn_SHAg]
          Vector 5 [quarn_SHAb]
          Vector 6 [quarn_SHBr]
          Vector 7 [quarn_SHBg]
          Vector 8 [quarn_SHBb]
          Vector 9 [quarn_SHC]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_LIGHT;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  light += _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_LIGHT = light;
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
in highp vec3 xlv_LIGHT;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 lit = c.rgb * xlv_LIGHT * c.a;
  _glesFragData = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "VERTEXLIGHT_ON" }
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          Vector 3 [quarn_SHAr]
          Vector 4 [quarn_SHAg]
          Vector 5 [quarn_SHAb]
          Vector 6 [quarn_SHBr]
          Vector 7 [quarn_SHBg]
          Vector 8 [quarn_SHBb]
          Vector 9 [quarn_SHC]
          Vector 10 [quarn_4LightPosX0]
          Vector 11 [quarn_4LightPosY0]
          Vector 12 [quarn_4LightPosZ0]
          Vector 13 [quarn_4LightAtten0]
          Vector 14 [quarn_LightColor0]
          Vector 15 [quarn_LightColor1]
          Vector 16 [quarn_LightColor2]
          Vector 17 [quarn_LightColor3]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
uniform highp vec4 quarn_4LightPosX0;
uniform highp vec4 quarn_4LightPosY0;
uniform highp vec4 quarn_4LightPosZ0;
uniform highp vec4 quarn_4LightAtten0;
uniform highp vec4 quarn_LightColor0;
uniform highp vec4 quarn_LightColor1;
uniform highp vec4 quarn_LightColor2;
uniform highp vec4 quarn_LightColor3;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_LIGHT;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  light += _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  highp vec3 p = (_Object2World * _glesVertex).xyz;
  highp vec4 dx = quarn_4LightPosX0 - p.x;
  highp vec4 dy = quarn_4LightPosY0 - p.y;
  highp vec4 dz = quarn_4LightPosZ0 - p.z;
  highp vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
  highp vec4 ndotl = max(vec4(0.0), dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2);
  highp vec4 diffuse = ndotl / (1.0 + d2 * quarn_4LightAtten0);
  light += quarn_LightColor0.rgb * diffuse.x + quarn_LightColor1.rgb * diffuse.y
         + quarn_LightColor2.rgb * diffuse.z + quarn_LightColor3.rgb * diffuse.w;
  xlv_LIGHT = light;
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
in highp vec3 xlv_LIGHT;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 lit = c.rgb * xlv_LIGHT * c.a;
  _glesFragData = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "SHADOWS_DEPTH" }
          Matrix 0 [_World2Shadow]
          Vector 4 [_Color]
          Vector 5 [_WorldSpaceLightPos0]
          Vector 6 [_LightColor0]
          Vector 7 [quarn_SHAr]
          Vector 8 [quarn_SHAg]
          Vector 9 [quarn_SHAb]
          Vector 10 [quarn_SHBr]
          Vector 11 [quarn_SHBg]
          Vector 12 [quarn_SHBb]
          Vector 13 [quarn_SHC]
          Vector 14 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_LIGHT;
out highp vec3 xlv_SUN;
out highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in lowp vec4 xlv_COLOR;
in highp vec2 xlv_TEXCOORD0;
in highp vec3 xlv_LIGHT;
in highp vec3 xlv_SUN;
in highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
  highp float atten = texture(_ShadowMapTexture, coord.xy).x < coord.z ? _LightShadowData.x : 1.0;
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  _glesFragData = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "VERTEXLIGHT_ON" "SHADOWS_DEPTH" }
          Matrix 0 [_World2Shadow]
          Vector 4 [_Color]
          Vector 5 [_WorldSpaceLightPos0]
          Vector 6 [_LightColor0]
          Vector 7 [quarn_SHAr]
          Vector 8 [quarn_SHAg]
          Vector 9 [quarn_SHAb]
          Vector 10 [quarn_SHBr]
          Vector 11 [quarn_SHBg]
          Vector 12 [quarn_SHBb]
          Vector 13 [quarn_SHC]
          Vector 14 [quarn_4LightPosX0]
          Vector 15 [quarn_4LightPosY0]
          Vector 16 [quarn_4LightPosZ0]
          Vector 17 [quarn_4LightAtten0]
          Vector 18 [quarn_LightColor0]
          Vector 19 [quarn_LightColor1]
          Vector 20 [quarn_LightColor2]
          Vector 21 [quarn_LightColor3]
          Vector 22 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
uniform highp vec4 quarn_4LightPosX0;
uniform highp vec4 quarn_4LightPosY0;
uniform highp vec4 quarn_4LightPosZ0;
uniform highp vec4 quarn_4LightAtten0;
uniform highp vec4 quarn_LightColor0;
uniform highp vec4 quarn_LightColor1;
uniform highp vec4 quarn_LightColor2;
uniform highp vec4 quarn_LightColor3;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_LIGHT;
out highp vec3 xlv_SUN;
out highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  highp vec3 p = (_Object2World * _glesVertex).xyz;
  highp vec4 dx = quarn_4LightPosX0 - p.x;
  highp vec4 dy = quarn_4LightPosY0 - p.y;
  highp vec4 dz = quarn_4LightPosZ0 - p.z;
  highp vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
  highp vec4 ndotl = max(vec4(0.0), dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2);
  highp vec4 diffuse = ndotl / (1.0 + d2 * quarn_4LightAtten0);
  light += quarn_LightColor0.rgb * diffuse.x + quarn_LightColor1.rgb * diffuse.y
         + quarn_LightColor2.rgb * diffuse.z + quarn_LightColor3.rgb * diffuse.w;
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in lowp vec4 xlv_COLOR;
in highp vec2 xlv_TEXCOORD0;
in highp vec3 xlv_LIGHT;
in highp vec3 xlv_SUN;
in highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
  highp float atten = texture(_ShadowMapTexture, coord.xy).x < coord.z ? _LightShadowData.x : 1.0;
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  _glesFragData = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
          Matrix 0 [_World2Shadow]
          Vector 4 [_Color]
          Vector 5 [_WorldSpaceLightPos0]
          Vector 6 [_LightColor0]
          Vector 7 [quarn_SHAr]
          Vector 8 [quarn_SHAg]
          Vector 9 [quarn_SHAb]
          Vector 10 [quarn_SHBr]
          Vector 11 [quarn_SHBg]
          Vector 12 [quarn_SHBb]
          Vector 13 [quarn_SHC]
          Vector 14 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_LIGHT;
out highp vec3 xlv_SUN;
out highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in lowp vec4 xlv_COLOR;
in highp vec2 xlv_TEXCOORD0;
in highp vec3 xlv_LIGHT;
in highp vec3 xlv_SUN;
in highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
  highp float atten = max(texture(_ShadowMapTexture, coord), _LightShadowData.x);
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  _glesFragData = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "VERTEXLIGHT_ON" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
          Matrix 0 [_World2Shadow]
          Vector 4 [_Color]
          Vector 5 [_WorldSpaceLightPos0]
          Vector 6 [_LightColor0]
          Vector 7 [quarn_SHAr]
          Vector 8 [quarn_SHAg]
          Vector 9 [quarn_SHAb]
          Vector 10 [quarn_SHBr]
          Vector 11 [quarn_SHBg]
          Vector 12 [quarn_SHBb]
          Vector 13 [quarn_SHC]
          Vector 14 [quarn_4LightPosX0]
          Vector 15 [quarn_4LightPosY0]
          Vector 16 [quarn_4LightPosZ0]
          Vector 17 [quarn_4LightAtten0]
          Vector 18 [quarn_LightColor0]
          Vector 19 [quarn_LightColor1]
          Vector 20 [quarn_LightColor2]
          Vector 21 [quarn_LightColor3]
          Vector 22 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
uniform highp vec4 quarn_4LightPosX0;
uniform highp vec4 quarn_4LightPosY0;
uniform highp vec4 quarn_4LightPosZ0;
uniform highp vec4 quarn_4LightAtten0;
uniform highp vec4 quarn_LightColor0;
uniform highp vec4 quarn_LightColor1;
uniform highp vec4 quarn_LightColor2;
uniform highp vec4 quarn_LightColor3;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_LIGHT;
out highp vec3 xlv_SUN;
out highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  highp vec3 p = (_Object2World * _glesVertex).xyz;
  highp vec4 dx = quarn_4LightPosX0 - p.x;
  highp vec4 dy = quarn_4LightPosY0 - p.y;
  highp vec4 dz = quarn_4LightPosZ0 - p.z;
  highp vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
  highp vec4 ndotl = max(vec4(0.0), dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2);
  highp vec4 diffuse = ndotl / (1.0 + d2 * quarn_4LightAtten0);
  light += quarn_LightColor0.rgb * diffuse.x + quarn_LightColor1.rgb * diffuse.y
         + quarn_LightColor2.rgb * diffuse.z + quarn_LightColor3.rgb * diffuse.w;
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = _World2Shadow * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in lowp vec4 xlv_COLOR;
in highp vec2 xlv_TEXCOORD0;
in highp vec3 xlv_LIGHT;
in highp vec3 xlv_SUN;
in highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
  highp float atten = max(texture(_ShadowMapTexture, coord), _LightShadowData.x);
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  _glesFragData = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "SHADOWS_SCREEN" }
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          Vector 3 [quarn_SHAr]
          Vector 4 [quarn_SHAg]
          Vector 5 [quarn_SHAb]
          Vector 6 [quarn_SHBr]
          Vector 7 [quarn_SHBg]
          Vector 8 [quarn_SHBb]
          Vector 9 [quarn_SHC]
          Vector 10 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_LIGHT;
out highp vec3 xlv_SUN;
out highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = gl_Position;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in lowp vec4 xlv_COLOR;
in highp vec2 xlv_TEXCOORD0;
in highp vec3 xlv_LIGHT;
in highp vec3 xlv_SUN;
in highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp float atten = texture(_ShadowMapTexture, xlv_SHADOW.xy / xlv_SHADOW.w * 0.5 + 0.5).x;
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  _glesFragData = vec4(lit, c.a);
}
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "VERTEXLIGHT_ON" "SHADOWS_SCREEN" }
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          Vector 3 [quarn_SHAr]
          Vector 4 [quarn_SHAg]
          Vector 5 [quarn_SHAb]
          Vector 6 [quarn_SHBr]
          Vector 7 [quarn_SHBg]
          Vector 8 [quarn_SHBb]
          Vector 9 [quarn_SHC]
          Vector 10 [quarn_4LightPosX0]
          Vector 11 [quarn_4LightPosY0]
          Vector 12 [quarn_4LightPosZ0]
          Vector 13 [quarn_4LightAtten0]
          Vector 14 [quarn_LightColor0]
          Vector 15 [quarn_LightColor1]
          Vector 16 [quarn_LightColor2]
          Vector 17 [quarn_LightColor3]
          Vector 18 [_LightShadowData]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_ShadowMapTexture] 2D 1
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 quarn_SHAr;
uniform highp vec4 quarn_SHAg;
uniform highp vec4 quarn_SHAb;
uniform highp vec4 quarn_SHBr;
uniform highp vec4 quarn_SHBg;
uniform highp vec4 quarn_SHBb;
uniform highp vec4 quarn_SHC;
uniform highp vec4 quarn_4LightPosX0;
uniform highp vec4 quarn_4LightPosY0;
uniform highp vec4 quarn_4LightPosZ0;
uniform highp vec4 quarn_4LightAtten0;
uniform highp vec4 quarn_LightColor0;
uniform highp vec4 quarn_LightColor1;
uniform highp vec4 quarn_LightColor2;
uniform highp vec4 quarn_LightColor3;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_LIGHT;
out highp vec3 xlv_SUN;
out highp vec4 xlv_SHADOW;
void main ()
{
  highp vec3 n = vec3(0.0, 0.0, -1.0);
  highp vec4 n1 = vec4(n, 1.0);
  highp vec4 n2 = n.xyzz * n.yzzx;
  highp vec3 light = vec3(dot(quarn_SHAr, n1), dot(quarn_SHAg, n1), dot(quarn_SHAb, n1));
  light += vec3(dot(quarn_SHBr, n2), dot(quarn_SHBg, n2), dot(quarn_SHBb, n2));
  light += quarn_SHC.rgb * (n.x * n.x - n.y * n.y);
  light = max(light, vec3(0.0));
  highp vec3 p = (_Object2World * _glesVertex).xyz;
  highp vec4 dx = quarn_4LightPosX0 - p.x;
  highp vec4 dy = quarn_4LightPosY0 - p.y;
  highp vec4 dz = quarn_4LightPosZ0 - p.z;
  highp vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
  highp vec4 ndotl = max(vec4(0.0), dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2);
  highp vec4 diffuse = ndotl / (1.0 + d2 * quarn_4LightAtten0);
  light += quarn_LightColor0.rgb * diffuse.x + quarn_LightColor1.rgb * diffuse.y
         + quarn_LightColor2.rgb * diffuse.z + quarn_LightColor3.rgb * diffuse.w;
  xlv_LIGHT = light;
  xlv_SUN = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SHADOW = gl_Position;
}
#endif
#ifdef FRAGMENT
#version 300 es
out lowp vec4 _glesFragData;
in lowp vec4 xlv_COLOR;
in highp vec2 xlv_TEXCOORD0;
in highp vec3 xlv_LIGHT;
in highp vec3 xlv_SUN;
in highp vec4 xlv_SHADOW;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp float atten = texture(_ShadowMapTexture, xlv_SHADOW.xy / xlv_SHADOW.w * 0.5 + 0.5).x;
  highp vec3 lit = c.rgb * (xlv_LIGHT + xlv_SUN * atten) * c.a;
  _glesFragData = vec4(lit, c.a);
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
      Tags { "LightMode" = "ForwardAdd" }
      Blend One One
      Program "vp" {
        SubProgram "gles " {
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_WORLD;
varying highp vec3 xlv_NORMAL;
void main ()
{
  xlv_NORMAL = vec3(0.0, 0.0, -1.0);
  xlv_WORLD = (_Object2World * _glesVertex).xyz;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_WORLD;
varying highp vec3 xlv_NORMAL;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 n = normalize(xlv_NORMAL);
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
  highp float atten = 1.0;
  highp vec3 lit = c.rgb * _LightColor0.rgb * (max(0.0, dot(n, toLight)) * atten * c.a);
  gl_FragData[0] = vec4(lit, 0.0);
}
#endif
"
        }
        SubProgram "gles " {
          Keywords { "POINT" }
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_WORLD;
varying highp vec3 xlv_NORMAL;
void main ()
{
  xlv_NORMAL = vec3(0.0, 0.0, -1.0);
  xlv_WORLD = (_Object2World * _glesVertex).xyz;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_WORLD;
varying highp vec3 xlv_NORMAL;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
highp float Falloff (highp float d2)
{
  highp float a = 1.0 / (1.0 + 25.0 * d2);
  if (d2 > 0.64)
    a *= 1.0 - (d2 - 0.64) / 0.36;
  return d2 >= 1.0 ? 0.0 : a;
}
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 n = normalize(xlv_NORMAL);
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - xlv_WORLD);
  highp vec3 coord = (_LightMatrix0 * vec4(xlv_WORLD, 1.0)).xyz;
  highp float atten = Falloff(dot(coord, coord));
  highp vec3 lit = c.rgb * _LightColor0.rgb * (max(0.0, dot(n, toLight)) * atten * c.a);
  gl_FragData[0] = vec4(lit, 0.0);
}
#endif
"
        }
        SubProgram "gles " {
          Keywords { "SPOT" }
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_LightTexture0] 2D 1
          "#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_WORLD;
varying highp vec3 xlv_NORMAL;
void main ()
{
  xlv_NORMAL = vec3(0.0, 0.0, -1.0);
  xlv_WORLD = (_Object2World * _glesVertex).xyz;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_WORLD;
varying highp vec3 xlv_NORMAL;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
highp float Falloff (highp float d2)
{
  highp float a = 1.0 / (1.0 + 25.0 * d2);
  if (d2 > 0.64)
    a *= 1.0 - (d2 - 0.64) / 0.36;
  return d2 >= 1.0 ? 0.0 : a;
}
void main ()
{
  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 n = normalize(xlv_NORMAL);
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - xlv_WORLD);
  highp vec4 coord = _LightMatrix0 * vec4(xlv_WORLD, 1.0);
  highp float cookie = coord.z > 0.0 ? texture2D(_LightTexture0, coord.xy / coord.w + 0.5).a : 0.0;
  highp float atten = cookie * Falloff(dot(coord.xyz, coord.xyz));
  highp vec3 lit = c.rgb * _LightColor0.rgb * (max(0.0, dot(n, toLight)) * atten * c.a);
  gl_FragData[0] = vec4(lit, 0.0);
}
#endif
"
        }
        SubProgram "gles3 " {
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_WORLD;
out highp vec3 xlv_NORMAL;
void main ()
{
  xlv_NORMAL = vec3(0.0, 0.0, -1.0);
  xlv_WORLD = (_Object2World * _glesVertex).xyz;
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
in highp vec3 xlv_WORLD;
in highp vec3 xlv_NORMAL;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 n = normalize(xlv_NORMAL);
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
  highp float atten = 1.0;
  highp vec3 lit = c.rgb * _LightColor0.rgb * (max(0.0, dot(n, toLight)) * atten * c.a);
  _glesFragData = vec4(lit, 0.0);
}
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "POINT" }
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          SetTexture 0 [_MainTex] 2D 0
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_WORLD;
out highp vec3 xlv_NORMAL;
void main ()
{
  xlv_NORMAL = vec3(0.0, 0.0, -1.0);
  xlv_WORLD = (_Object2World * _glesVertex).xyz;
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
in highp vec3 xlv_WORLD;
in highp vec3 xlv_NORMAL;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
highp float Falloff (highp float d2)
{
  highp float a = 1.0 / (1.0 + 25.0 * d2);
  if (d2 > 0.64)
    a *= 1.0 - (d2 - 0.64) / 0.36;
  return d2 >= 1.0 ? 0.0 : a;
}
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 n = normalize(xlv_NORMAL);
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - xlv_WORLD);
  highp vec3 coord = (_LightMatrix0 * vec4(xlv_WORLD, 1.0)).xyz;
  highp float atten = Falloff(dot(coord, coord));
  highp vec3 lit = c.rgb * _LightColor0.rgb * (max(0.0, dot(n, toLight)) * atten * c.a);
  _glesFragData = vec4(lit, 0.0);
}
#endif
"
        }
        SubProgram "gles3 " {
          Keywords { "SPOT" }
          Vector 0 [_Color]
          Vector 1 [_WorldSpaceLightPos0]
          Vector 2 [_LightColor0]
          SetTexture 0 [_MainTex] 2D 0
          SetTexture 1 [_LightTexture0] 2D 1
          "#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out lowp vec4 xlv_COLOR;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_WORLD;
out highp vec3 xlv_NORMAL;
void main ()
{
  xlv_NORMAL = vec3(0.0, 0.0, -1.0);
  xlv_WORLD = (_Object2World * _glesVertex).xyz;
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
in highp vec3 xlv_WORLD;
in highp vec3 xlv_NORMAL;
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
highp float Falloff (highp float d2)
{
  highp float a = 1.0 / (1.0 + 25.0 * d2);
  if (d2 > 0.64)
    a *= 1.0 - (d2 - 0.64) / 0.36;
  return d2 >= 1.0 ? 0.0 : a;
}
void main ()
{
  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
  highp vec3 n = normalize(xlv_NORMAL);
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - xlv_WORLD);
  highp vec4 coord = _LightMatrix0 * vec4(xlv_WORLD, 1.0);
  highp float cookie = coord.z > 0.0 ? texture(_LightTexture0, coord.xy / coord.w + 0.5).a : 0.0;
  highp float atten = cookie * Falloff(dot(coord.xyz, coord.xyz));
  highp vec3 lit = c.rgb * _LightColor0.rgb * (max(0.0, dot(n, toLight)) * atten * c.a);
  _glesFragData = vec4(lit, 0.0);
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
    // Into shadow maps: the sprite's depth where its texel is at least half opaque, transparent texels clipped.
    Pass {
      Name "ShadowCaster"
      Tags { "LightMode" = "ShadowCaster" }
      ZWrite On
      ZTest LEqual
      Program "vp" {
        SubProgram "gles " {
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
uniform sampler2D _MainTex;
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
  if (texture2D(_MainTex, xlv_TEXCOORD0).a < 0.5)
    discard;
  gl_FragData[0] = vec4(0.0);
}
#endif
"
        }
        SubProgram "gles3 " {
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
uniform sampler2D _MainTex;
in highp vec2 xlv_TEXCOORD0;
void main ()
{
  if (texture(_MainTex, xlv_TEXCOORD0).a < 0.5)
    discard;
  _glesFragData = vec4(0.0);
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
