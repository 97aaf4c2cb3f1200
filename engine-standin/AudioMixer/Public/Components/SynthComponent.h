// USynthComponent: a scene component whose sound is computed by a sound
// generator on the audio render thread.
//
// Start asks the subclass for its channel count (Init) and its generator
// (CreateSoundGenerator) and hands the generator to the stand-in's audio
// device (Standin/StandinAudio.h), which pulls blocks from it; Stop, the end of
// play and the component's destruction take it back. Deactivate stops it too.
#pragma once

#include "Components/SceneComponent.h"
#include "Sound/SoundGenerator.h"

#include "SynthComponent.generated.h"

UCLASS(Abstract)
class AUDIOMIXER_API USynthComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	USynthComponent();

	void Start();
	void Stop();
	bool IsPlaying() const { return bIsSynthPlaying; }

	void Deactivate() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void BeginDestroy() override;

protected:
	// Sets NumChannels (and may change SampleRate); false refuses to start.
	virtual bool Init(int32& SampleRate) { return true; }
	virtual ISoundGeneratorPtr CreateSoundGenerator(const FSoundGeneratorInitParams& InParams) { return nullptr; }

	int32 NumChannels = 1;

private:
	ISoundGeneratorPtr Generator;
	bool bIsSynthPlaying = false;
};
