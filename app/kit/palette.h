#pragma once

#include <QColor>
#include <cstdint>

namespace zentutv {

// An opaque colour from a 24-bit RGB number (red in bits 16-23, green 8-15, blue 0-7). Pure.
QColor ZentuColor(uint32_t rgb);

// The palette's roles, named once; screens use these names, never a number of their own.
namespace palette {
inline constexpr uint32_t kScreenBackground = 0x0B111B;
inline constexpr uint32_t kNavigationBar = 0x0E131E;
inline constexpr uint32_t kTabBar = 0x141B28;
inline constexpr uint32_t kTabBarHairline = 0x29374F;
inline constexpr uint32_t kPanelBorder = 0x29374F;
inline constexpr uint32_t kPanelFill = 0x171F2E;
inline constexpr uint32_t kListFill = 0x171E2C;
inline constexpr uint32_t kListBorder = 0x343F50;
inline constexpr uint32_t kDivider = 0x343F50;
inline constexpr uint32_t kGlyphTile = 0x293345;
inline constexpr uint32_t kHeroFill = 0x152033;
inline constexpr uint32_t kPrimaryText = 0xF4F7FF;
inline constexpr uint32_t kSecondaryText = 0xA6B7CE;
inline constexpr uint32_t kCaptionText = 0xCAD6E8;
inline constexpr uint32_t kPlainButtonText = 0xC5D1E2;
inline constexpr uint32_t kAccent = 0xA6CAFF;
inline constexpr uint32_t kPrimaryButtonFill = 0x97C2FF;
inline constexpr uint32_t kPrimaryButtonTitle = 0x07182D;
inline constexpr uint32_t kSecondaryButtonFill = 0x202B3E;
inline constexpr uint32_t kSecondaryButtonTitle = 0xDCE9FF;
inline constexpr uint32_t kPrimaryPageButtonFill = 0xA3C9FE;
inline constexpr uint32_t kPrimaryPageButtonTitle = 0x0A1422;
inline constexpr uint32_t kSecondaryPageButtonFill = 0x0E131E;
inline constexpr uint32_t kSecondaryPageButtonOutline = 0xD2DBEA;
inline constexpr uint32_t kCaution = 0xFFC382;
inline constexpr uint32_t kCautionFill = 0x342D26;
inline constexpr uint32_t kCautionBorder = 0x594830;
// The install notice button on the install options screen: caution title on a dark amber fill.
inline constexpr uint32_t kCautionButtonFill = 0x30251B;
// The track of the APK transfer bar.
inline constexpr uint32_t kProgressTrack = 0x273449;
// A state the TV confirmed: connected, default home set, accessibility on.
inline constexpr uint32_t kConfirmed = 0x92E9A0;
// The donation row of the desktop options screen: text and border, fill.
inline constexpr uint32_t kDonationText = 0xFBC5A7;
inline constexpr uint32_t kDonationFill = 0x2B2329;
inline constexpr uint32_t kDestructive = 0xFF6B6B;
inline constexpr uint32_t kAlertFill = 0x1C2433;
inline constexpr uint32_t kAlertDim = 0x000000;
inline constexpr uint32_t kProgress = kAccent;
inline constexpr uint32_t kFieldText = kPrimaryText;
inline constexpr uint32_t kFieldPlaceholder = 0x8EA2BE;
inline constexpr uint32_t kFieldCursor = kAccent;
inline constexpr uint32_t kTabItem = kSecondaryText;
inline constexpr uint32_t kTabItemSelected = kAccent;

// The Manage tab's own set: sizes and colours differ from the install side's.
inline constexpr uint32_t kManageCardBorder = 0x273349;
inline constexpr uint32_t kManagePrimaryFill = 0x9DC5FF;
inline constexpr uint32_t kManagePrimaryTitle = 0x091729;
inline constexpr uint32_t kManageSecondaryFill = 0x233550;
inline constexpr uint32_t kManageSecondaryTitle = 0xD4E6FF;
inline constexpr uint32_t kManageBodyText = 0xAEBCD4;
inline constexpr uint32_t kManageError = 0xFFBFAB;
inline constexpr uint32_t kManagePlaceholder = 0x92A7C6;
inline constexpr uint32_t kManageHeroLabel = 0xDFEBFF;
inline constexpr uint32_t kManageHeroGlyph = 0xC5DEFF;
inline constexpr uint32_t kManageHeroGlyphTile = 0x3A537C;
inline constexpr uint32_t kManageHeroTop = 0x253E61;
inline constexpr uint32_t kManageHeroMiddle = 0x171E33;
inline constexpr uint32_t kManageHeroBottom = 0x25203E;
inline constexpr uint32_t kManageHeroBorder = 0x354665;
inline constexpr uint32_t kManageViewfinder = 0x040910;
inline constexpr uint32_t kManageUnavailable = 0xB7CCED;
inline constexpr uint32_t kManageSavedGlyph = 0xB3D3FF;
inline constexpr uint32_t kManageSavedTile = 0x263C58;
inline constexpr uint32_t kManageFailureGlyph = 0xFFDFAE;
inline constexpr uint32_t kManageFailureTile = 0x4B3427;
// The scanner's shade around the guide: black, drawn at kManageGuideShadeAlpha.
inline constexpr uint32_t kManageGuideShade = 0x000000;
inline constexpr int kManageGuideShadeAlpha = 102;  // 40 %
}  // namespace palette

}  // namespace zentutv
