#pragma once
// The slide-away drawer: the bar button slides the note off to the right and back, 10 pixels
// per 10 ms tick, hiding the toolbar labels while it is out.
struct RunningNote;

void OnBarButtonClick(RunningNote& program);
void OnSlideOutTick(RunningNote& program);
void OnSlideBackTick(RunningNote& program);
