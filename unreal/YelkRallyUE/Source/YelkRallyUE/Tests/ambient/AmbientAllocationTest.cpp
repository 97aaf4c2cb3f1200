// Once its meshes exist, an ambient tick with everything flying costs no
// allocation: the cloth, the flock, the circling birds, the bats, the banner
// and the balloons reuse their buffers and update their sections in place.
// The executable's operator new counts while a test asks it to.
#include "AmbientFixture.h"
#include "../Common/YelkCountingNew.h"

using YelkCountingNew::Allocations;
using YelkCountingNew::bCounting;

TEST_F(AmbientTest, ATickWithEverythingFlyingAllocatesNothing)
{
	AYelkAmbient* A = Boot(TEXT("-YelkAmbientDemo YelkAmbient=1"), 0.3f);
	RunSeconds(1.2, 1.0f / 60.0f);
	for (int32 I = 0; I < 10; ++I)
	{
		A->Tick(1.0f / 60.0f);
	}
	ASSERT_TRUE(A->bPlaneActive);
	ASSERT_TRUE(A->bFlockActive);
	ASSERT_EQ(A->Bats.Num(), 5);
	ASSERT_EQ(VisibleBalloons(), 7);
	Allocations = 0;
	bCounting = true;
	for (int32 I = 0; I < 60; ++I)
	{
		A->Tick(1.0f / 60.0f);
	}
	bCounting = false;
	EXPECT_EQ(Allocations.load(), 0);
}
