/*
 * Moves one generator between the component and the audio device. Start creates and registers it,
 * and the flag and pointer are cleared again by Stop, which the shutdown methods call before their
 * parent versions.
 */
#include "Components/SynthComponent.h"

#include "Standin/StandinAudio.h"

USynthComponent::USynthComponent()
{
	bAutoActivate = true;
}

void USynthComponent::Start()
{
	if (bIsSynthPlaying)
	{
		return;
	}
	int32 SampleRate = FYelkStandinAudio::GetOutputRate();
	if (!Init(SampleRate))
	{
		return;
	}
	// Filled after Init, which may have changed SampleRate and set NumChannels.
	FSoundGeneratorInitParams Params;
	Params.SampleRate = SampleRate;
	Params.NumChannels = NumChannels;
	Params.NumFramesPerCallback = FYelkStandinAudio::FramesPerBlock;
	Generator = CreateSoundGenerator(Params);
	if (!Generator.IsValid())
	{
		return;
	}
	FYelkStandinAudio::AddGenerator(Generator, NumChannels);
	bIsSynthPlaying = true;
}

void USynthComponent::Stop()
{
	// Stop may run several times during shutdown; later calls find no generator.
	if (Generator.IsValid())
	{
		FYelkStandinAudio::RemoveGenerator(Generator.Get());
		Generator.Reset();
	}
	bIsSynthPlaying = false;
}

void USynthComponent::Deactivate()
{
	Stop();
	Super::Deactivate();
}

void USynthComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Stop();
	Super::EndPlay(EndPlayReason);
}

void USynthComponent::BeginDestroy()
{
	Stop();
	Super::BeginDestroy();
}
