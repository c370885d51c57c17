#!/usr/bin/env python3
"""Draws the 16x16 pictures of the main window's image list, the application icon and the About
page's logo with ImageMagick. The PNGs are checked in; run this only to change them."""
import os
import subprocess

os.chdir(os.path.dirname(os.path.abspath(__file__)))


def draw(*items):
    args = []
    for item in items:
        if isinstance(item, tuple):  # (fill, stroke, primitive...)
            fill, stroke, *prims = item
            args += ["-fill", fill, "-stroke", stroke]
            for p in prims:
                args += ["-draw", p]
        else:
            args += item
    return args


def icon(name, *items):
    subprocess.run(["convert", "-size", "16x16", "xc:none", "-strokewidth", "1", *draw(*items),
                    "PNG32:%s.png" % name], check=True)


PAGE = [("#fdfdf0", "#50505a", "polygon 2.5,0.5 10.5,0.5 13.5,3.5 13.5,15.5 2.5,15.5"),
        ("#d0d0c0", "#50505a", "polygon 10.5,0.5 10.5,3.5 13.5,3.5")]
LINES = [("none", "#7080a0", "line 4,6 11,6", "line 4,8 11,8", "line 4,10 11,10", "line 4,12 9,12")]
FOLDER = [("#e8b830", "#80600a", "polygon 0.5,3.5 5.5,3.5 7.5,5.5 15.5,5.5 15.5,14.5 0.5,14.5"),
          ("#f8d868", "#80600a", "rectangle 0.5,6.5 15.5,14.5")]
ARROW = ("#20a040", "#106020", "polygon 5.5,9.5 9.5,9.5 9.5,7.5 14.5,11 9.5,14.5 9.5,12.5 5.5,12.5")

icon("ilicon_00", *FOLDER)
icon("ilicon_01", *PAGE, *LINES)
icon("ilicon_02", *PAGE, ("none", "#c02020", "line 4,6 11,6"), ("none", "#2050c0", "line 4,8 11,8"),
     ("none", "#208020", "line 4,10 11,10"), ("none", "#c08000", "line 4,12 9,12"))
icon("ilicon_03", ("#60a0e0", "#204880", "polygon 0.5,3.5 5.5,3.5 7.5,5.5 15.5,5.5 15.5,14.5 0.5,14.5"),
     ("#98c8f0", "#204880", "rectangle 0.5,6.5 15.5,14.5"), ARROW)
icon("ilicon_04", *PAGE, *LINES, ARROW)
icon("ilicon_05", ("#e8b830", "#80600a", "polygon 0.5,3.5 5.5,3.5 7.5,5.5 13.5,5.5 13.5,14.5 0.5,14.5"),
     ("#fce090", "#80600a", "polygon 3.5,8.5 15.5,8.5 13.5,14.5 0.5,14.5"))
icon("ilicon_06", ["-strokewidth", "1.5"], ("#c8e8ff", "#303040", "circle 6.5,6.5 6.5,2"),
     ["-strokewidth", "2.5"], ("none", "#604020", "line 9.5,9.5 14,14"))
icon("ilicon_07", *PAGE, *LINES, ("none", "#604000", "arc 7.5,5.5 12.5,13.5 180,360"),
     ("#e0b020", "#604000", "rectangle 6.5,9.5 13.5,15.5"), ("#604000", "#604000", "point 10,12", "point 10,13"))
icon("ilicon_08", ["-strokewidth", "3"], ("none", "#c01818", "line 3,3 13,13", "line 13,3 3,13"))
icon("ilicon_09", *PAGE, *LINES, ("#c02020", "#801010", "rectangle 1.5,9.5 11.5,15.5"),
     ("white", "none", "rectangle 3,11 4,14", "rectangle 6,11 7,14", "rectangle 9,11 10,14"))
icon("ilicon_10", *PAGE, *LINES, ("#3080d0", "#104070", "circle 10.5,11.5 10.5,7.5"),
     ("none", "#b0d8ff", "line 6.5,11.5 14.5,11.5", "ellipse 10.5,11.5 1.8,4 0,360"))
icon("ilicon_11", ("#f0c040", "#604010", "polygon 11.5,1.5 14.5,4.5 5.5,13.5 2.5,10.5"),
     ("#f8d8b0", "#604010", "polygon 2.5,10.5 5.5,13.5 1.5,14.5"),
     ("#e07070", "#604010", "polygon 11.5,1.5 14.5,4.5 13.5,5.5 10.5,2.5"))
icon("ilicon_12", *PAGE, *LINES, ("#20a040", "#106020", "rectangle 8.5,10.5 15.5,12.5", "rectangle 11,7.5 13,15.5"))
icon("ilicon_13", ("#fff8c0", "#605020", "roundrectangle 0.5,1.5 15.5,11.5 3,3", "polygon 3.5,11.5 8.5,11.5 2.5,15.5"),
     ("none", "#fff8c0", "line 4,11 7,11"), ("none", "#806020", "line 3.5,5 12.5,5", "line 3.5,8 10.5,8"))


def app(size):
    subprocess.run(["convert", "-size", "64x64", "xc:none", "-strokewidth", "2",
                    *draw(("#f8dc50", "#8a6a08", "polygon 6,8 58,8 58,44 42,58 6,58"),
                          ("#d8b020", "#8a6a08", "polygon 58,44 42,44 42,58"),
                          ("none", "#b89018", "line 13,22 44,22", "line 13,31 44,31", "line 13,40 34,40"),
                          ["-strokewidth", "1.5"],
                          ("#ffffff", "#404a60", "polygon 61,2 38,29 35,37 43,33 63,6"),
                          ["-strokewidth", "2"], ("none", "#202838", "line 37,33 29,45")),
                    "-resize", "%dx%d" % (size, size), "PNG32:app_%d.png" % size], check=True)


for s in (16, 32, 48, 128):
    app(s)

subprocess.run(["convert", "-size", "339x263", "gradient:#2a1c10-#5e4020",
                "app_128.png", "-geometry", "+105+8", "-composite",
                "-gravity", "north", "-font", "DejaVu-Serif-Bold-Italic", "-pointsize", "42",
                "-fill", "#f8dc50", "-stroke", "#1a1008", "-strokewidth", "1", "-annotate", "+0+134", "Quillory",
                "-stroke", "none", "-font", "DejaVu-Sans", "-pointsize", "12", "-fill", "#e8d8b0",
                "-annotate", "+0+186", "sticky notes for your desktop",
                "PNG32:logo.png"], check=True)
os.remove("app_128.png")
