/*
 * Builds each sound effect from a short recipe of tones, bells and noise bursts, chosen by its
 * key. A recipe sizes its own buffer, adds its notes and in some cases ends with a low-pass, which
 * has to follow the notes it softens. The result then goes through mastering, which sets the final
 * level, so the gains in a recipe mainly balance its parts against each other.
 */
#include "SoundArt.h"

#include "SoundMastering.h"

namespace {

using Wave = Sound::Wave;

// Note frequencies used by the jingles (equal temperament, A4 = 440 Hz).
constexpr float C5 = 523.25f, E5 = 659.25f, F5 = 698.46f, G5 = 783.99f, A5 = 880.0f, B5 = 987.77f;
constexpr float C6 = 1046.5f, E6 = 1318.5f, G6 = 1568.0f, G4 = 392.0f, C4 = 261.63f, D4 = 293.66f;

// Two noise snaps 0.06 s apart over a short falling thump. Each snap has its own seed.
Sound bite() {
    Sound s(0.18f);
    s.noise(0, 0.05f, 2500, 900, 1.0f, {0.001f, 0.02f}, 11);
    s.tone(0, 0.12f, 240, 90, Wave::sine, 0.9f, {0.002f, 0.04f});
    s.noise(0.06f, 0.06f, 1800, 700, 0.6f, {0.001f, 0.015f}, 12);
    return s;
}

Sound croak() {
    // "Rib-bit": two buzzy croaks with a falling pitch.
    Sound s(0.34f);
    // In each croak a quiet square wave doubles the saw an octave higher (420 over 210 Hz, 340
    // over 170 at the end) to add buzz.
    s.tone(0, 0.12f, 210, 170, Wave::saw, 0.6f, {0.01f, 0.08f}, 0.06f);
    s.tone(0, 0.12f, 420, 340, Wave::square, 0.15f, {0.01f, 0.05f});
    s.tone(0.16f, 0.16f, 190, 140, Wave::saw, 0.7f, {0.01f, 0.1f}, 0.08f);
    s.tone(0.16f, 0.16f, 380, 280, Wave::square, 0.15f, {0.01f, 0.06f});
    s.lowPass(1800);
    return s;
}

Sound kill() {
    Sound s(0.5f);
    // Falls two octaves, 160 to 40 Hz, so the pitch halves every 0.175 s.
    s.tone(0, 0.35f, 160, 40, Wave::sine, 1.0f, {0.002f, 0.12f});
    s.noise(0, 0.3f, 3000, 300, 0.9f, {0.001f, 0.08f}, 21);
    s.tone(0, 0.2f, 420, 120, Wave::square, 0.25f, {0.002f, 0.05f});
    return s;
}

Sound whoosh() {
    Sound s(0.2f);
    // The long attack makes the noise swell while its pitch rises, so it passes by rather than
    // hits.
    s.noise(0, 0.2f, 600, 3500, 1.0f, {0.06f, 0.06f}, 31);
    return s;
}

Sound failJingle() {
    // Three falling notes and a wobbly last one: the classic "wah wah wah wahh".
    Sound s(1.7f);
    // The plain numbers go on down from G4 in semitones: F sharp, F, then E sliding to E flat in
    // the last note.
    const float notes[] = {G4, 369.99f, 349.23f};
    for (int i = 0; i < 3; ++i) {
        // Notes start every 0.32 s and last 0.3, which leaves 20 ms between them; each sags to 98
        // % of its pitch.
        s.tone(static_cast<float>(i) * 0.32f, 0.3f, notes[i], notes[i] * 0.98f, Wave::saw, 0.45f, {0.02f, 0.25f});
    }
    s.tone(0.96f, 0.7f, 329.63f, 311.13f, Wave::saw, 0.5f, {0.02f, 0.5f}, 0.025f);
    s.lowPass(1400);
    return s;
}

Sound powerTick() {
    Sound s(0.1f);
    s.tone(0, 0.08f, 1400, 1800, Wave::triangle, 0.8f, {0.002f, 0.03f});
    return s;
}

Sound readyChime() {
    Sound s(0.8f);
    s.bell(0, 0.7f, C6, 0.6f);
    // A fifth above the first bell, entering while that still rings and ending at 0.77 s, inside
    // the 0.8 s buffer.
    s.bell(0.12f, 0.65f, G6, 0.5f);
    return s;
}

Sound heartPickup() {
    Sound s(0.4f);
    const float notes[] = {E5, G5, C6};
    for (int i = 0; i < 3; ++i) {
        // Each note outlasts the 0.07 s step, so the three overlap into a chord.
        s.tone(static_cast<float>(i) * 0.07f, 0.18f, notes[i], notes[i], Wave::triangle, 0.6f, {0.003f, 0.08f});
    }
    return s;
}

Sound coin() {
    Sound s(0.4f);
    // With a decay far longer than the note, this stays nearly level until the end fade; the
    // second note starts just as it stops.
    s.tone(0, 0.07f, B5, B5, Wave::square, 0.5f, {0.002f, 0.5f});
    s.tone(0.07f, 0.3f, E6, E6, Wave::square, 0.5f, {0.002f, 0.12f});
    s.lowPass(6000);
    return s;
}

Sound upgrade() {
    Sound s(0.7f);
    const float notes[] = {C5, E5, G5, C6, E6};
    for (int i = 0; i < 5; ++i) {
        s.tone(static_cast<float>(i) * 0.06f, 0.25f, notes[i], notes[i], Wave::triangle, 0.5f, {0.003f, 0.1f});
    }
    // Airy noise over the last notes. Its centre ends at 8000 Hz, the highest the noise filter
    // follows, so a higher value would change only the speed of the glide.
    s.noise(0.2f, 0.45f, 5000, 8000, 0.15f, {0.02f, 0.15f}, 41);
    return s;
}

Sound fanfare() {
    Sound s(1.3f);
    const float notes[] = {C5, E5, G5};
    for (int i = 0; i < 3; ++i) {
        s.tone(static_cast<float>(i) * 0.12f, 0.12f, notes[i], notes[i], Wave::square, 0.35f, {0.005f, 0.1f});
    }
    // The held chord at the end.
    for (float f : {C6, G5, E5}) {
        // The run ends at 0.36 s, so a 20 ms gap sets the chord apart. The three notes share the
        // level at 0.25 each.
        s.tone(0.38f, 0.85f, f, f, Wave::square, 0.25f, {0.01f, 0.5f}, 0.006f);
    }
    s.lowPass(4000);
    return s;
}

Sound click() {
    Sound s(0.06f);
    s.tone(0, 0.05f, 900, 600, Wave::triangle, 0.8f, {0.001f, 0.015f});
    // The note is as short as the 10 ms end fade, so it fades from its first sample and leaves
    // only a tick.
    s.noise(0, 0.01f, 4000, 4000, 0.4f, {0.0005f, 0.004f}, 51);
    return s;
}

Sound swoosh() {
    Sound s(0.32f);
    s.noise(0, 0.32f, 400, 2400, 1.0f, {0.1f, 0.1f}, 61);
    s.lowPass(5000);
    return s;
}

Sound buzz() {
    Sound s(0.38f);
    s.tone(0, 0.15f, 150, 150, Wave::square, 0.6f, {0.003f, 0.3f});
    // The second buzz is lower than the first, 120 against 150 Hz, which makes the pair fall.
    s.tone(0.19f, 0.18f, 120, 120, Wave::square, 0.6f, {0.003f, 0.3f});
    s.lowPass(2500);
    return s;
}

Sound homeJingle() {
    Sound s(1.6f);
    const float melody[] = {C5, E5, G5, E5, F5, A5, G5};
    // Steps of 0.15 s, except that the last note comes 0.05 s late and is then held. `melody` and
    // `beats` must stay the same length, seven, to match the loop.
    const float beats[] = {0, 0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.95f};
    for (int i = 0; i < 7; ++i) {
        const float length = i == 6 ? 0.6f : 0.14f;
        s.tone(beats[i], length, melody[i], melody[i], Wave::triangle, 0.55f, {0.004f, i == 6 ? 0.35f : 0.1f});
    }
    // A bouncy bass under it.
    const float bass[] = {C4, G4, D4, G4, C4};
    for (int i = 0; i < 5; ++i) {
        // Halving the frequency plays the bass an octave below the named notes. It falls on every
        // second step of the melody.
        s.tone(static_cast<float>(i) * 0.3f, 0.12f, bass[i] / 2, bass[i] / 2, Wave::sine, 0.5f, {0.004f, 0.08f});
    }
    s.bell(0.95f, 0.6f, C6, 0.2f);
    return s;
}

} // namespace

Sound SoundArt::make(const std::string& key) {
    // An unknown key leaves this empty sound, which mastering returns untouched because its peak
    // is zero.
    Sound s(0);
    if (key == "bite1") s = bite();
    else if (key == "frog1") s = croak();
    else if (key == "kill1") s = kill();
    else if (key == "shot1") s = whoosh();
    else if (key == "fail1") s = failJingle();
    else if (key == "continue1") s = powerTick();
    else if (key == "item1") s = readyChime();
    else if (key == "item2") s = heartPickup();
    else if (key == "coin1") s = coin();
    else if (key == "upgrade1") s = upgrade();
    else if (key == "new1") s = fanfare();
    else if (key == "button1") s = click();
    else if (key == "board1") s = swoosh();
    else if (key == "error1") s = buzz();
    else if (key == "home1") s = homeJingle();
    // Runs after the whole chain, so every recipe passes through it. A key that kindOf does not
    // list as a jingle is mastered as an effect.
    SoundMastering::master(s, SoundMastering::kindOf(key));
    return s;
}
