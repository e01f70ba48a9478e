# SPDX-License-Identifier: MIT
# Shared by the tests that run or check the README's commands: reading them out of it.

# readme_commands README [HEADING]: every command line of the README's code blocks (the lines
# indented by four spaces), or only those under the "## HEADING" section.
readme_commands() {
    awk -v heading="${2:-}" '
        /^## / { section = substr($0, 4) }
        /^    [^ ]/ && (heading == "" || section == heading) { print substr($0, 5) }
    ' "$1"
}
