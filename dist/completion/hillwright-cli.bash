# bash completion for hillwright-cli. The subcommands, their options and what each option and
# file argument takes are read from the program's own help, so that the completion follows the
# program as it grows: a value named FILE.mtx or MATRIX offers matrix files, MAP offers BMP
# maps, GRADIENT (or --gradient) gradient files, a|b its choices; numbers and texts offer
# nothing.

# The subcommands hillwright-cli --help lists.
_hillwright_cli_commands()
{
    "$1" --help 2>/dev/null | sed -n '/^Subcommands:/,/^$/p' | sed -nE 's/^  +([a-z][a-z0-9-]*) .*/\1/p'
}

# One line per entry of a section ("Options" or "Positionals") of a subcommand's help: the
# names, a tab, and the value it takes (empty for a flag), e.g. "-o,--output<TAB>OUT REQUIRED".
_hillwright_cli_entries()
{
    local line names rest value
    while IFS= read -r line; do
        [[ $line =~ ^\ +([^ ]+)(.*)$ ]] || continue
        names=${BASH_REMATCH[1]}
        rest=${BASH_REMATCH[2]}
        value=""
        # The value follows after one space; the description after two or more.
        if [[ $rest =~ ^\ [^\ ] ]]; then
            value=${rest:1}
            value=${value%%  *}
        fi
        printf '%s\t%s\n' "$names" "$value"
    done < <("$1" "$2" --help 2>/dev/null | sed -n "/^$3:/,/^\$/p" | tail -n +2)
}

# Offers the folders and the files whose names end in one of the extensions given (any case)
# that start with cur; every file when no extension is given.
_hillwright_cli_files()
{
    local cur=$1 extension name
    shift
    compopt -o filenames 2>/dev/null
    COMPREPLY=()
    while IFS= read -r name; do
        if [[ -d $name || $# -eq 0 ]]; then
            COMPREPLY+=("$name")
            continue
        fi
        for extension in "$@"; do
            if [[ ${name,,} == *."$extension" ]]; then
                COMPREPLY+=("$name")
                break
            fi
        done
    done < <(compgen -f -- "$cur")
}

# Completes cur as the value an option or argument takes, named by the help as value
# (OUT, MAP.bmp, FILE.mtx, lab|rgb=lab, T=300...); option is the option's names, if any.
_hillwright_cli_value()
{
    local program=$1 cur=$2 value=$3 option=$4
    local word=${value%% *}
    word=${word%%=*}
    if [[ $word =~ ^[a-z0-9]+(\|[a-z0-9]+)+$ ]]; then
        COMPREPLY=($(compgen -W "${word//|/ }" -- "$cur"))
    elif [[ $word =~ ^(D|N|T|INDEX|NUMBER|INTEGER|VALUE)$ ]]; then
        COMPREPLY=()
    elif [[ $word =~ ^[A-Z]+\.([A-Za-z0-9]+)$ ]]; then
        _hillwright_cli_files "$cur" "${BASH_REMATCH[1],,}"
    elif [[ ,$option, == *,--gradient,* || $word == GRADIENT ]]; then
        _hillwright_cli_files "$cur" pix
    elif [[ $word == MAP ]]; then
        _hillwright_cli_files "$cur" bmp
    elif [[ $word == MATRIX ]]; then
        _hillwright_cli_files "$cur" mtx
    elif [[ $word == COMMAND ]]; then
        COMPREPLY=($(compgen -W "$(_hillwright_cli_commands "$program")" -- "$cur"))
    elif [[ $word =~ ^[A-Z]+$ ]]; then
        _hillwright_cli_files "$cur"
    else
        COMPREPLY=()
    fi
}

_hillwright_cli()
{
    local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local command="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* ]]; then
            command=${COMP_WORDS[i]}
            break
        fi
    done
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$(_hillwright_cli_commands "$program") -h --help --version" -- "$cur"))
        return
    fi

    local names value
    if [[ $prev == -* && $cur != -* ]]; then
        while IFS=$'\t' read -r names value; do
            if [[ ,$names, == *,"$prev",* ]]; then
                if [[ -n $value ]]; then
                    _hillwright_cli_value "$program" "$cur" "$value" "$names"
                    return
                fi
                break
            fi
        done < <(_hillwright_cli_entries "$program" "$command" Options)
    fi
    if [[ $cur == -* ]]; then
        local options=""
        while IFS=$'\t' read -r names value; do
            options+=" ${names//,/ }"
        done < <(_hillwright_cli_entries "$program" "$command" Options)
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    # A file argument: named by the first positional's value, e.g. "FILE.mtx", else by its name.
    while IFS=$'\t' read -r names value; do
        [[ ${value%% *} =~ ^[A-Z] && ${value%% *} != REQUIRED ]] || value=$names
        _hillwright_cli_value "$program" "$cur" "$value" ""
        return
    done < <(_hillwright_cli_entries "$program" "$command" Positionals)
    COMPREPLY=()
}
complete -F _hillwright_cli hillwright-cli
