/*
 * Fills numbered placeholders such as {0} with the text of the matching argument, in a single
 * pass, so braces inside an argument are not expanded.
 */
#include "Internationalization/Text.h"

FText FText::Format(const FText& Pattern, const TArray<FText>& Arguments)
{
	const FString& In = Pattern.ToString();
	FString Out;
	for (int32 I = 0; I < In.Len(); ++I)
	{
		if (In[I] == '{')
		{
			int32 Close = I + 1;
			int32 Index = 0;
			while (Close < In.Len() && FChar::IsDigit(In[Close]) && Index < 100000)
			{
				Index = Index * 10 + (In[Close] - '0');
				++Close;
			}
			// Needs at least one digit and a closing brace; "{}" and "{a}" are copied as they
			// stand.
			if (Close > I + 1 && Close < In.Len() && In[Close] == '}')
			{
				// An index with no argument adds nothing to the output.
				if (Index < Arguments.Num())
				{
					Out += Arguments[Index].ToString();
				}
				I = Close;
				continue;
			}
		}
		Out.AppendChar(In[I]);
	}
	return FText(Out);
}
