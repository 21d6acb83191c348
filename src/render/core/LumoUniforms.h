#pragma once

#include "platform/graphics/Shader.h"

namespace Vesk {

/// The ids of every shader property that the pipeline and its passes write, named as the shaders spell them. The
/// names are shared with shader content, odd spellings included.
// NOLINTBEGIN(bugprone-reserved-identifier)
struct LumoUniforms {
    static inline const int _MainTex = Shader::PropertyToID("_MainTex");
    static inline const int _MainTex_MRT = Shader::PropertyToID("_MainTex_MRT");
    static inline const int _UltraDepthTexture = Shader::PropertyToID("_UltraDepthTexture");
    static inline const int _ViewPortRay = Shader::PropertyToID("_ViewPortRay");
    static inline const int _Lumo_CustomCameraPosition = Shader::PropertyToID("_Lumo_CustomCameraPosition");
    static inline const int _Lumo_3DVIEW_MATRIX_VP = Shader::PropertyToID("_Lumo_3DVIEW_MATRIX_VP");
    static inline const int _Lumo_Time = Shader::PropertyToID("_Lumo_Time");
    static inline const int _Lumo_SinTime = Shader::PropertyToID("_Lumo_SinTime");
    static inline const int _Lumo_CosTime = Shader::PropertyToID("_Lumo_CosTime");
    static inline const int _Lumo_DeltaTime = Shader::PropertyToID("_Lumo_DeltaTime");
    static inline const int _Lumo_TimeParameters = Shader::PropertyToID("_Lumo_TimeParameters");
    static inline const int _MutilLight_Count = Shader::PropertyToID("_MutilLight_Count");
    static inline const int _Lumo_MutilLight_Postions = Shader::PropertyToID("_Lumo_MutilLight_Postions");
    static inline const int _Lumo_MutilLight_Colors = Shader::PropertyToID("_Lumo_MutilLight_Colors");
    static inline const int _Lumo_MutilLight_Attenuations = Shader::PropertyToID("_Lumo_MutilLight_Attenuations");
    static inline const int _Lumo_MutilLight_Culling_Index = Shader::PropertyToID("_Lumo_MutilLight_Culling_Index");
    static inline const int _Lumo_Shadow_Tex = Shader::PropertyToID("_Lumo_Shadow_Tex");
    static inline const int _Lumo_Shadow_BlurTex = Shader::PropertyToID("_Lumo_Shadow_BlurTex");
    static inline const int _Lumo_Shadow_ProjectorMatrix = Shader::PropertyToID("_Lumo_Shadow_ProjectorMatrix");
    static inline const int _Lumo_Shadow_Thickness = Shader::PropertyToID("_Lumo_Shadow_Thickness");
    static inline const int _Lumo_ScreenSpaceShadow_Tex = Shader::PropertyToID("_Lumo_ScreenSpaceShadow_Tex");
    static inline const int _Lumo_ShadowLut = Shader::PropertyToID("_Lumo_ShadowLut");
    static inline const int _Lumo_ShadowColor = Shader::PropertyToID("_Lumo_ShadowColor");
    static inline const int _Lumo_ShadowBorderColor = Shader::PropertyToID("_Lumo_ShadowBorderColor");
    static inline const int _Lumo_ShadowBeforeRender = Shader::PropertyToID("_Lumo_ShadowBeforeRender");
    static inline const int _Shadow_BakeMatrix = Shader::PropertyToID("_Shadow_BakeMatrix");
    static inline const int _PenumbraParam = Shader::PropertyToID("_PenumbraParam");
    static inline const int _Lumo_OpaqueTex = Shader::PropertyToID("_Lumo_OpaqueTex");
    static inline const int _Lumo_Reflection_Tex = Shader::PropertyToID("_Lumo_Reflection_Tex");
    static inline const int _Reflection_BlurTex = Shader::PropertyToID("_Reflection_BlurTex");
    static inline const int _Lumo_FogColor = Shader::PropertyToID("_Lumo_FogColor");
    static inline const int _Lumo_WarFog_Tex = Shader::PropertyToID("_Lumo_WarFog_Tex");
    static inline const int _Lumo_WarFog_HeightStar = Shader::PropertyToID("_Lumo_WarFog_HeightStar");
    static inline const int _Lumo_WarFog_HeightEnd = Shader::PropertyToID("_Lumo_WarFog_HeightEnd");
    static inline const int _Lumo_WarFog_TexTemp1 = Shader::PropertyToID("_Lumo_WarFog_TexTemp1");
    static inline const int _Lumo_WarFog_TexTemp2 = Shader::PropertyToID("_Lumo_WarFog_TexTemp2");
    static inline const int _Lumo_WarFog_ProjectorMatrix = Shader::PropertyToID("_Lumo_WarFog_ProjectorMatrix");
    static inline const int _DistortionTex = Shader::PropertyToID("_DistortionTex");
    static inline const int _ExtraDrawColor = Shader::PropertyToID("_ExtraDrawColor");
    static inline const int _Lumo_GlassTex = Shader::PropertyToID("_Lumo_GlassTex");
    static inline const int _FixedAspectFactor = Shader::PropertyToID("_FixedAspectFactor");
    static inline const int _FixedAspectRatio = Shader::PropertyToID("_FixedAspectRatio");
    static inline const int _HorizontalinesCount = Shader::PropertyToID("_HorizontalinesCount");
    static inline const int _VerticalLinesCount = Shader::PropertyToID("_VerticalLinesCount");
    static inline const int _CalibartionLineWidth = Shader::PropertyToID("_CalibartionLineWidth");
    static inline const int _Horizontalines = Shader::PropertyToID("_Horizontalines");
    static inline const int _VerticalLines = Shader::PropertyToID("_VerticalLines");
    static inline const int _PostEffectWeight = Shader::PropertyToID("_PostEffectWeight");
    static inline const int _UVFlip = Shader::PropertyToID("_UVFlip");
    static inline const int _UVTransform = Shader::PropertyToID("_UVTransform");
    static inline const int _OcclusionTexture = Shader::PropertyToID("_OcclusionTexture");
    static inline const int _OcclusioRadius = Shader::PropertyToID("_OcclusioRadius");
    static inline const int _OcclusionSlices = Shader::PropertyToID("_OcclusionSlices");
    static inline const int _OcclusionSamples = Shader::PropertyToID("_OcclusionSamples");
    static inline const int _FarCorner = Shader::PropertyToID("_FarCorner");
    static inline const int _BlurRadius = Shader::PropertyToID("_BlurRadius");
    static inline const int _BlurOffset = Shader::PropertyToID("_BlurOffset");
    static inline const int _BlurTex = Shader::PropertyToID("_BlurTex");
    static inline const int _BlurMask = Shader::PropertyToID("_BlurMask");
    static inline const int _BlurIntensity = Shader::PropertyToID("_BlurIntensity");
    static inline const int _AutoExposureTex = Shader::PropertyToID("_AutoExposureTex");
    static inline const int _HistogramBuffer = Shader::PropertyToID("_HistogramBuffer");
    static inline const int _Params = Shader::PropertyToID("_Params");
    static inline const int _ScaleOffsetRes = Shader::PropertyToID("_ScaleOffsetRes");
    static inline const int _BloomTex = Shader::PropertyToID("_BloomTex");
    static inline const int _SampleScale = Shader::PropertyToID("_SampleScale");
    static inline const int _Threshold = Shader::PropertyToID("_Threshold");
    static inline const int _PreFilterClamp = Shader::PropertyToID("_PreFilterClamp");
    static inline const int _ColorIntensity = Shader::PropertyToID("_ColorIntensity");
    static inline const int _Bloom_Settings = Shader::PropertyToID("_Bloom_Settings");
    static inline const int _Bloom_Color = Shader::PropertyToID("_Bloom_Color");
    static inline const int _CurrentLightColor = Shader::PropertyToID("_CurrentLightColor");
    static inline const int _TopLightIntensity = Shader::PropertyToID("_TopLightIntensity");
    static inline const int _TopLightDesaturate = Shader::PropertyToID("_TopLightDesaturate");
    static inline const int _TopLightTintColor = Shader::PropertyToID("_TopLightTintColor");
    static inline const int _TopLightDrawAreaHeight = Shader::PropertyToID("_TopLightDrawAreaHeight");
    static inline const int _BottomDarkenIntensity = Shader::PropertyToID("_BottomDarkenIntensity");
    static inline const int _BottomDarkenDrawAreaHeight = Shader::PropertyToID("_BottomDarkenDrawAreaHeight");
    static inline const int _BottomLightTintColor = Shader::PropertyToID("_BottomLightTintColor");
    static inline const int _Lut2D = Shader::PropertyToID("_Lut2D");
    static inline const int _Lut2D_Params = Shader::PropertyToID("_Lut2D_Params");
    static inline const int _UserLut2D_Params = Shader::PropertyToID("_UserLut2D_Params");
    static inline const int _PostExposure = Shader::PropertyToID("_PostExposure");
    static inline const int _ColorBalance = Shader::PropertyToID("_ColorBalance");
    static inline const int _ColorFilter = Shader::PropertyToID("_ColorFilter");
    static inline const int _HueSatCon = Shader::PropertyToID("_HueSatCon");
    static inline const int _Brightness = Shader::PropertyToID("_Brightness");
    static inline const int _ChannelMixerRed = Shader::PropertyToID("_ChannelMixerRed");
    static inline const int _ChannelMixerGreen = Shader::PropertyToID("_ChannelMixerGreen");
    static inline const int _ChannelMixerBlue = Shader::PropertyToID("_ChannelMixerBlue");
    static inline const int _Lift = Shader::PropertyToID("_Lift");
    static inline const int _InvGamma = Shader::PropertyToID("_InvGamma");
    static inline const int _Gain = Shader::PropertyToID("_Gain");
    static inline const int _Curves = Shader::PropertyToID("_Curves");
    static inline const int _CustomToneCurve = Shader::PropertyToID("_CustomToneCurve");
    static inline const int _ToeSegmentA = Shader::PropertyToID("_ToeSegmentA");
    static inline const int _ToeSegmentB = Shader::PropertyToID("_ToeSegmentB");
    static inline const int _MidSegmentA = Shader::PropertyToID("_MidSegmentA");
    static inline const int _MidSegmentB = Shader::PropertyToID("_MidSegmentB");
    static inline const int _ShoSegmentA = Shader::PropertyToID("_ShoSegmentA");
    static inline const int _ShoSegmentB = Shader::PropertyToID("_ShoSegmentB");
    static inline const int _GrainTex = Shader::PropertyToID("_GrainTex");
    static inline const int _Grain_Intensity = Shader::PropertyToID("_Grain_Intensity");
    static inline const int _Grain_Params = Shader::PropertyToID("_Grain_Params");
    static inline const int _LineBlock_Params = Shader::PropertyToID("_LineBlock_Params");
    static inline const int _LineBlock_Params_BlockValues = Shader::PropertyToID("_LineBlock_Params_BlockValues");
    static inline const int _LineBlock_Params_BlockWidthes = Shader::PropertyToID("_LineBlock_Params_BlockWidthes");
    static inline const int _Distance = Shader::PropertyToID("_Distance");
    static inline const int _LensCoeff = Shader::PropertyToID("_LensCoeff");
    static inline const int _MaxCoC = Shader::PropertyToID("_MaxCoC");
    static inline const int _RcpMaxCoC = Shader::PropertyToID("_RcpMaxCoC");
    static inline const int _RcpAspect = Shader::PropertyToID("_RcpAspect");
    static inline const int _DepthOfFieldTemp = Shader::PropertyToID("_DepthOfFieldTemp");
    static inline const int _DepthBlurTex = Shader::PropertyToID("_DepthBlurTex");
    static inline const int _VignetteIndensity = Shader::PropertyToID("_VignetteIndensity");
    static inline const int _VignetteSharpness = Shader::PropertyToID("_VignetteSharpness");
    static inline const int _VignetteCenter = Shader::PropertyToID("_VignetteCenter");
    static inline const int _VignetteColor = Shader::PropertyToID("_VignetteColor");
    static inline const int _GlitchJitterParam = Shader::PropertyToID("_GlitchJitterParam");
    static inline const int _DistortFrequency = Shader::PropertyToID("_DistortFrequency");
    static inline const int _HalfResFinalCopy = Shader::PropertyToID("_HalfResFinalCopy");
};
// NOLINTEND(bugprone-reserved-identifier)

} // namespace Vesk
