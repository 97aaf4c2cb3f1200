/*
 * Measures how far two pictures of one size differ: the mean absolute difference of each colour
 * channel, and the share of pixels whose worst channel passes a threshold.
 */
#include "Standin/StandinGlRenderer.h"

#include <algorithm>
#include <cstdlib>

bool YelkCompareStandinImages(const FYelkStandinImage& A, const FYelkStandinImage& B, int32 Threshold, FYelkImageDifference& Out)
{
	Out = FYelkImageDifference();
	if (A.Width != B.Width || A.Height != B.Height || A.Pixels.Num() != B.Pixels.Num() || A.Pixels.Num() != A.Width * A.Height)
	{
		return false;
	}
	// Two empty pictures succeed with the reset result; going on would divide by 0 below.
	if (A.Pixels.Num() == 0)
	{
		return true;
	}
	int64 Sums[3] = { 0, 0, 0 };
	int64 Over = 0;
	for (int32 Index = 0; Index < A.Pixels.Num(); ++Index)
	{
		const FColor& P = A.Pixels[Index];
		const FColor& Q = B.Pixels[Index];
		const int32 D[3] = { std::abs(int32(P.R) - int32(Q.R)), std::abs(int32(P.G) - int32(Q.G)), std::abs(int32(P.B) - int32(Q.B)) };
		for (int32 Channel = 0; Channel < 3; ++Channel)
		{
			Sums[Channel] += D[Channel];
		}
		// With a Threshold of 8, differences of 3, 9 and 0 count the pixel once, while a worst
		// channel of exactly 8 does not count.
		Over += std::max(D[0], std::max(D[1], D[2])) > Threshold ? 1 : 0;
	}
	for (int32 Channel = 0; Channel < 3; ++Channel)
	{
		Out.MeanAbsolute[Channel] = double(Sums[Channel]) / double(A.Pixels.Num());
	}
	Out.ShareOver = double(Over) / double(A.Pixels.Num());
	return true;
}
