#!/usr/bin/env python3
# Writes the two match stages' scenes from the studios' own: scenes/11_level_makeup.json from the
# makeup studio (08) and scenes/12_level_dressup.json from the girl dress-up (09), so that the
# stages keep the same girl, tools, pieces and item panels. Run it after changing either studio:
#   python3 tools/match_stage_scenes.py
import os
import runpy

here = os.path.dirname(os.path.abspath(__file__))
for part in ('makeup', 'dressup'):
    runpy.run_path(os.path.join(here, 'match_stage_scenes', part + '.py'), run_name='__main__')
