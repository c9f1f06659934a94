# bash completion for hillwright-cli: subcommands, each one's options, and file names by kind.

# Offers the folders and the files whose names end in one of the extensions given (any case)
# that start with the word being completed.
_hillwright_cli_files()
{
    local cur=$1 extension name
    shift
    COMPREPLY=()
    compopt -o filenames 2>/dev/null
    while IFS= read -r name; do
        if [[ -d $name ]]; then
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

_hillwright_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local cword=$COMP_CWORD words=("${COMP_WORDS[@]}")

    local commands="convert inspect info export gradient help"
    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands -h --help --version" -- "$cur"))
        return
    fi

    # The value of an option that takes one.
    case $command:$prev in
        *:--gradient|gradient:--show) _hillwright_cli_files "$cur" pix; return ;;
        inspect:--audit) _hillwright_cli_files "$cur" png; return ;;
        gradient:--from) _hillwright_cli_files "$cur" bmp png; return ;;
        export:--format) COMPREPLY=($(compgen -W "png asc csv raw" -- "$cur")); return ;;
        *:-o|*:--output)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        *:--max|*:--min|*:--width|*:--length|*:--cellsize|*:--ramp) return ;;
    esac

    local options
    case $command in
        convert) options="-o --output --max --min --width --length --gradient -v --verbose" ;;
        inspect) options="--gradient --pixels --audit" ;;
        info) options="--json" ;;
        export) options="-o --output --format --full --cellsize" ;;
        gradient) options="-o --output --grey --ramp --from --show -f --force" ;;
        help) options="" ;;
        *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options -h --help" -- "$cur"))
        return
    fi
    case $command in
        convert|inspect) _hillwright_cli_files "$cur" bmp ;;
        info|export) _hillwright_cli_files "$cur" mtx ;;
        help) COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
    esac
}
complete -F _hillwright_cli hillwright-cli
