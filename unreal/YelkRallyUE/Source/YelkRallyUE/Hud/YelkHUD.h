// AYelkHUD: the race overlay a player reads, drawn on the canvas every frame
// in which the race runs: race time, notices, the opponent line, the radar,
// the dashboard gauges and on demand the large track map.
//
// It holds the HUD's state and its rules: the switches (YelkShots= without
// YelkShotUI hides it, YelkHud=n decides, YelkDebugHud, YelkMap, YelkDash=n),
// the dashboard toggle, the car's gauge values, the eased speed and engine
// speed and the gear pop. It draws with canvas texts, tiles and triangle
// lists (Hud/YelkHudTriangles.h): the gauges, the race time, notices and
// the opponent line on their panels, the radar that turns with the car and
// the large map (Hud/YelkHudMap.h), both showing the finish and the
// opponent. Its textures are the packaged "/Game/Yelk/HUD/T_Hud_*" assets;
// a missing one leaves its tiles out.
#pragma once

#include "CoreMinimal.h"
#include "Common/YelkDebugText.h"
#include "GameFramework/HUD.h"
#include "Hud/YelkHudGauges.h"
#include "Hud/YelkHudTriangles.h"
#include "YelkSimTypes.h"
#include "YelkHUD.generated.h"

class AYelkCarPawn;
class UTexture2D;
struct FYelkTrackLayout;

UCLASS()
class YELKRALLYUE_API AYelkHUD : public AHUD
{
	GENERATED_BODY()

public:
	// Ring round the radar; round dot (markers, the radar's disc and the
	// texture of every triangle list); the player's arrow, pointing up; the
	// panel behind texts and the large map; the soft shadow under the radar
	// and the gauges; the map built from the track's layout.
	UPROPERTY(Transient)
	UTexture2D* TexRing = nullptr;
	UPROPERTY(Transient)
	UTexture2D* TexDot = nullptr;
	UPROPERTY(Transient)
	UTexture2D* TexArrow = nullptr;
	UPROPERTY(Transient)
	UTexture2D* TexPanel = nullptr;
	UPROPERTY(Transient)
	UTexture2D* TexShadow = nullptr;
	UPROPERTY(Transient)
	UTexture2D* TexMap = nullptr;

	FString CarId;
	FYelkHudCarValues Car;
	bool bShowHud = true;
	bool bShowMap = false;
	int32 DashOverride = -1; // -1 none, 0 off, 1 on
	float DashNoticeAge = 100.0f;
	float SmoothSpeedMph = 0.0f;
	float SmoothRpm = 0.0f;
	int32 LastGear = -100; // -100: no gear seen yet
	float GearAge = 100.0f;
	// The engine frames whose keys and easing the HUD has taken: a frame is
	// drawn more than once when a screenshot or a picture check paints it
	// again, and a second paint must neither flip a toggle back nor move the
	// needles on.
	uint64 KeysReadFrame = ~uint64(0);
	uint64 SmoothedFrame = ~uint64(0);
	// The track's layout; asked for every frame until it is given.
	TSharedPtr<const FYelkTrackLayout> Layout;

	virtual void BeginPlay() override;
	// The frame: nothing unless the HUD is shown, the player's car races and
	// neither the menu nor the paused game's page covers the race; then the
	// eased values, the dashboard when on, the race-time panel, the notice
	// line (dashboard toggle, camera mode), the opponent line, the radar, the
	// version line and the large map when shown.
	virtual void DrawHUD() override;

	// The frame's HUD keys: the Map and DebugText actions flip the large map
	// and the debug text; D toggles the dashboard while the race runs, no
	// page holds the keyboard and D is bound to no action.
	void ReadHudKeys(const AYelkCarPawn* Pawn);
	bool IsDashOn() const;
	void ToggleDash();
	void UpdateCarSpecs(const FString& Id);
	// One frame's easing of the shown values toward the telemetry: a jump of
	// more than 40 mph (4000 rpm) is shown at once, smaller changes move by
	// min(20 dt, 1) of the way; dt is clamped to 0..0.2 s.
	void Smooth(float DeltaSeconds, const FYelkTelemetry& T);

	// The speedometer as it is drawn this frame: body then needle (units:
	// bMph picks mph over km/h).
	void BuildSpeedometer(FYelkHudTriangles& Body, FYelkHudTriangles& Needle, const FVector2D& Centre, double Radius,
		bool bMph) const;

	// Drawing on Canvas (nothing without one). A text at (X, Y), always
	// centred vertically, horizontally when bCentreX, Size in pixels (at
	// least 6), over its shadow (0, 0, 0, 0.8) one pixel down and right.
	void DrawHudText(const FString& Text, float X, float Y, float Size, const FLinearColor& Colour, bool bCentreX,
		const TCHAR* Typeface) const;
	void DrawTriangleList(const FYelkHudTriangles& List) const;
	// The whole texture over the rectangle, tinted, turned by RotationDeg
	// clockwise about its middle; nothing without the texture.
	void DrawHudTile(const UTexture2D* Texture, double X, double Y, double Width, double Height, const FLinearColor& Colour,
		double RotationDeg = 0.0) const;
	// TexMap from Layout (nothing without a layout or road raster).
	void BuildMapTexture();
	// The radar in the top left corner: the map around the car with its
	// heading up, the finish and the opponent within reach, the arrow.
	void DrawRadar(const AYelkCarPawn& Pawn, double H);
	// The large map in the middle: the whole track, the finish, the
	// opponent, the player's arrow turned by its heading, the track's name.
	void DrawTrackMap(const AYelkCarPawn& Pawn, double W, double H);
	// The speedometer: body, labels, needle, the speed at the centre and the
	// unit below it (mph when the option "units" is at least 1, else km/h).
	void DrawSpeedometer(const FVector2D& Centre, double Radius) const;
	// The tachometer: body, thousands (red from the red line), needle, the
	// gear (N below 1) growing for a quarter second after a shift, the scale.
	void DrawTachometer(const FVector2D& Centre, double Radius, int32 Gear) const;
	// Both gauges: in the bottom right corner, or in cockpit view side by
	// side on a stadium-shaped panel at the bottom centre. Sizes scale with
	// the canvas height (one unit is the height / 1080).
	void DrawDashboard(int32 Gear, bool bCockpit) const;
};

// How high the cockpit view's gauge panel reaches above the bottom edge of a
// canvas of this height: overlays at the bottom leave that much free.
YELKRALLYUE_API double GetCockpitDashboardHeight(double CanvasHeight);

