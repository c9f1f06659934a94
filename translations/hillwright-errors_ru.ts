<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>ErrorReason</name>
    <message>
        <source>No such file or directory</source>
        <translation>нет такого файла или папки</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>часть пути — не папка</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>это папка, а не файл</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>отказано в доступе</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>операция не разрешена</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>файловая система доступна только для чтения</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>на диске не осталось места</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>превышена дисковая квота</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>файл слишком велик</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>слишком длинное имя файла</translation>
    </message>
    <message>
        <source>Too many links</source>
        <translation>слишком много ссылок</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>слишком много уровней символических ссылок</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>недостаточно памяти</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>ошибка ввода-вывода</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>файл уже существует</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>открыто слишком много файлов</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>в системе открыто слишком много файлов</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>устройство или ресурс заняты</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>файл занят</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>нет такого устройства или адреса</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>недопустимый аргумент</translation>
    </message>
    <message>
        <source>holds %1 bytes, fewer than the %2 of a matrix file</source>
        <translation>слишком короткий для файла матрицы (%1 из %2 байт)</translation>
    </message>
    <message>
        <source>a matrix file holds %1 bytes, these are %2</source>
        <translation>слишком мало байт для файла матрицы (%2 из %1)</translation>
    </message>
    <message>
        <source>changed while it was read</source>
        <translation>файл изменился во время чтения</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>это не обычный файл (папка или устройство)</translation>
    </message>
    <message>
        <source>it is %1; choose another output</source>
        <translation>это %1; выберите другой файл</translation>
    </message>
    <message>
        <source>the file exists</source>
        <translation>такой файл уже есть</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>папки %1 нет</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>файл не найден</translation>
    </message>
    <message>
        <source>the file changed while it was read (a save under way?)</source>
        <translation>файл изменился во время чтения (его как раз сохраняют?)</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>файл пуст</translation>
    </message>
    <message>
        <source>the file is larger than the %1 MiB a picture may take</source>
        <translation>файл больше %1 МиБ, допустимых для картинки</translation>
    </message>
    <message>
        <source>the picture claims %1 x %2 pixels, too many to load</source>
        <translation>по заголовку размер картинки %1 × %2 — слишком много для загрузки</translation>
    </message>
    <message>
        <source>not a picture that can be read</source>
        <translation>файл не читается как картинка</translation>
    </message>
    <message>
        <source>the file is cut short (%1 bytes, too short for a BMP header)</source>
        <translation>файл обрезан (длина %1 — мало даже для заголовка BMP)</translation>
    </message>
    <message>
        <source>the file is cut short (%1 bytes, its header promises %2)</source>
        <translation>файл обрезан (длина %1, а заголовок обещает %2)</translation>
    </message>
    <message>
        <source>the file is cut short (%1 bytes, the PNG ends before its IEND chunk)</source>
        <translation>файл обрезан (длина %1, PNG кончается раньше блока IEND)</translation>
    </message>
    <message>
        <source>the file is cut short (%1 bytes, the GIF ends before its trailer)</source>
        <translation>файл обрезан (длина %1, GIF кончается без завершающего маркера)</translation>
    </message>
    <message>
        <source>the file is cut short (%1 bytes, the JPEG ends before its EOI marker)</source>
        <translation>файл обрезан (длина %1, JPEG кончается раньше маркера EOI)</translation>
    </message>
    <message>
        <source>the file is cut short (%1 bytes, its text ends before the closing };)</source>
        <translation>файл обрезан (длина %1, текст кончается раньше закрывающих «};»)</translation>
    </message>
    <message>
        <source>the PNG&apos;s chunk at byte %1 is damaged (its type is not four letters)</source>
        <translation>блок PNG на байте %1 повреждён (его тип — не четыре буквы)</translation>
    </message>
    <message>
        <source>the PNG&apos;s %1 chunk at byte %2 is damaged (its CRC does not match)</source>
        <translation>блок %1 в PNG на байте %2 повреждён (не сходится CRC)</translation>
    </message>
    <message>
        <source>the %1 text &quot;%2&quot; is not a number</source>
        <translation>текст «%2» в поле «%1» — не число</translation>
    </message>
    <message>
        <source>the %1 text &quot;%2&quot; is out of range</source>
        <translation>число «%2» в поле «%1» вне допустимого диапазона</translation>
    </message>
    <message>
        <source>the height span %1 is out of range</source>
        <translation>разница высот %1 вне допустимого диапазона</translation>
    </message>
    <message>
        <source>the height at cell (%1, %2) is out of range</source>
        <translation>высота в ячейке (%1, %2) вне допустимого диапазона</translation>
    </message>
    <message>
        <source>showing elevation data needs the hillwright-import package, which is not installed (apt-get install hillwright-import)</source>
        <translation>для данных рельефа нужен пакет hillwright-import, а он не установлен (apt-get install hillwright-import)</translation>
    </message>
    <message>
        <source>%1: the import did not finish in a minute</source>
        <translation>%1: импорт не завершился за минуту</translation>
    </message>
    <message>
        <source>%1: the import failed (exit %2)</source>
        <translation>%1: импорт не удался (код выхода %2)</translation>
    </message>
    <message>
        <source>cannot make a temporary folder for the import: %1</source>
        <translation>не удаётся создать временную папку для импорта: %1</translation>
    </message>
    <message>
        <source>width</source>
        <translation>ширина</translation>
    </message>
    <message>
        <source>length</source>
        <translation>длина</translation>
    </message>
    <message>
        <source>minimum height</source>
        <translation>минимальная высота</translation>
    </message>
    <message>
        <source>maximum height</source>
        <translation>максимальная высота</translation>
    </message>
    <message>
        <source>the map opened</source>
        <translation>открытая карта</translation>
    </message>
    <message>
        <source>the gradient in use</source>
        <translation>градиент, который сейчас используется</translation>
    </message>
    <message>
        <source>in use by another program</source>
        <translation>файл занят другой программой</translation>
    </message>
    <message>
        <source>the file shown</source>
        <translation>файл, который сейчас показан</translation>
    </message>
    <message>
        <source>the file is cut short (%1 bytes, its runs end before the end of the bitmap)</source>
        <translation>файл обрезан (длина %1, серии RLE кончаются раньше конца растра)</translation>
    </message>
    <message>
        <source>the file is cut short (%1 bytes, its text ends inside a number)</source>
        <translation>файл обрезан (длина %1, текст кончается посреди числа)</translation>
    </message>
    <message>
        <source>the PNG&apos;s %1 chunk at byte %2 is damaged (its length is not 13)</source>
        <translation>блок %1 в PNG на байте %2 повреждён (его длина — не 13)</translation>
    </message>
    <message>
        <source>the PNG&apos;s %1 chunk at byte %2 is damaged (a side of 0 or over 1000000 pixels)</source>
        <translation>блок %1 в PNG на байте %2 повреждён (сторона 0 или больше 1000000 пикселей)</translation>
    </message>
    <message>
        <source>the PNG&apos;s %1 chunk at byte %2 is damaged (bit depth %3 with colour type %4)</source>
        <translation>блок %1 в PNG на байте %2 повреждён (глубина цвета %3 при типе цвета %4)</translation>
    </message>
    <message>
        <source>the PNG&apos;s %1 chunk at byte %2 is damaged (an unknown compression, filter or interlace method)</source>
        <translation>блок %1 в PNG на байте %2 повреждён (неизвестный метод сжатия, фильтрации или чересстрочности)</translation>
    </message>
    <message>
        <source>the PNG&apos;s %1 chunk at byte %2 is damaged (a second one)</source>
        <translation>блок %1 в PNG на байте %2 повреждён (такой блок уже был)</translation>
    </message>
    <message>
        <source>the PNG&apos;s %1 chunk at byte %2 is damaged (its length is not 1 to 256 colours of 3 bytes)</source>
        <translation>блок %1 в PNG на байте %2 повреждён (его длина — не от 1 до 256 цветов по 3 байта)</translation>
    </message>
    <message>
        <source>the PNG&apos;s %1 chunk at byte %2 is critical and of a kind the reader does not know</source>
        <translation>блок %1 в PNG на байте %2 обязателен для чтения, но его вид неизвестен</translation>
    </message>
    <message>
        <source>the PNG does not begin with its IHDR chunk</source>
        <translation>PNG не начинается с блока IHDR</translation>
    </message>
    <message>
        <source>the PNG&apos;s palette (its PLTE chunk) is missing before its image data</source>
        <translation>в PNG нет палитры (блока PLTE) перед данными изображения</translation>
    </message>
    <message>
        <source>the PNG holds no image data (no IDAT chunk before IEND)</source>
        <translation>в PNG нет данных изображения (ни одного блока IDAT до IEND)</translation>
    </message>
    <message>
        <source>the PNG&apos;s image data is damaged (its compressed stream claims a window over 32 KiB)</source>
        <translation>данные изображения в PNG повреждены (сжатый поток заявляет окно больше 32 КиБ)</translation>
    </message>
    <message>
        <source>the PNG&apos;s image data is damaged (its compressed stream asks for a preset dictionary)</source>
        <translation>данные изображения в PNG повреждены (сжатый поток требует заданный заранее словарь)</translation>
    </message>
    <message>
        <source>the PNG&apos;s image data is damaged (%1)</source>
        <translation>данные изображения в PNG повреждены (%1)</translation>
    </message>
    <message>
        <source>the PNG&apos;s image data is damaged (its compressed stream is unreadable)</source>
        <translation>данные изображения в PNG повреждены (сжатый поток не читается)</translation>
    </message>
    <message>
        <source>the PNG&apos;s image data is damaged (a row of the unknown filter type %1)</source>
        <translation>данные изображения в PNG повреждены (строка с неизвестным типом фильтра %1)</translation>
    </message>
    <message>
        <source>the PNG&apos;s image data is damaged (it ends before the last row)</source>
        <translation>данные изображения в PNG повреждены (они кончаются раньше последней строки)</translation>
    </message>
    <message>
        <source>the PNG&apos;s image data is damaged (its IDAT chunks end before the last row)</source>
        <translation>данные изображения в PNG повреждены (блоки IDAT кончаются раньше последней строки)</translation>
    </message>
    <message>
        <source>the PNG&apos;s image data is damaged (its IDAT chunks end before its compressed stream)</source>
        <translation>данные изображения в PNG повреждены (блоки IDAT кончаются раньше сжатого потока)</translation>
    </message>
    <message>
        <source>the icon&apos;s first image: %1</source>
        <translation>первое изображение значка: %1</translation>
    </message>
    <message>
        <source>there is no home folder for the data folder: HOME is not set and the user&apos;s passwd entry names no usable home; set HOME or XDG_DATA_HOME to an absolute folder</source>
        <translation>нет домашней папки для папки данных: переменная HOME не задана, а в записи пользователя в passwd нет пригодной домашней папки; задайте HOME или XDG_DATA_HOME как абсолютный путь к папке</translation>
    </message>
    <message>
        <source>there is no home folder for the data folder: HOME is &quot;%1&quot;; set HOME or XDG_DATA_HOME to an absolute folder</source>
        <translation>нет домашней папки для папки данных: HOME равна «%1»; задайте HOME или XDG_DATA_HOME как абсолютный путь к папке</translation>
    </message>
    <message>
        <source>showing elevation data needs hillwright-import.exe beside hillwright-view.exe, which this copy does not have</source>
        <translation>для данных рельефа нужен hillwright-import.exe рядом с hillwright-view.exe, а в этой копии его нет</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Error %1: %2</source>
        <translation>Ошибка %1: %2</translation>
    </message>
    <message>
        <source>Invalid procedure call or argument</source>
        <translation>Недопустимый вызов процедуры или аргумент</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Переполнение</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Недостаточно памяти</translation>
    </message>
    <message>
        <source>Subscript out of range</source>
        <translation>Индекс вне допустимого диапазона</translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation>Несоответствие типа</translation>
    </message>
    <message>
        <source>Internal error</source>
        <translation>Внутренняя ошибка</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Файл не найден</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Диск заполнен</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Доступ запрещён</translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation>Ошибка доступа к пути или файлу</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>Путь не найден</translation>
    </message>
    <message>
        <source>Invalid file format</source>
        <translation>Недопустимый формат файла</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Не удаётся открыть %1: %2</translation>
    </message>
    <message>
        <source>Cannot open %1 for reading: %2</source>
        <translation>Не удаётся открыть %1 для чтения: %2</translation>
    </message>
    <message>
        <source>Cannot open %1 for writing: %2</source>
        <translation>Не удаётся открыть %1 для записи: %2</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Не удаётся прочитать %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удаётся записать %1: %2</translation>
    </message>
    <message>
        <source>Cannot rename %1: %2</source>
        <translation>Не удаётся заменить %1 новой версией: %2</translation>
    </message>
    <message>
        <source>Cannot close %1: %2</source>
        <translation>Не удаётся закрыть %1: %2</translation>
    </message>
    <message>
        <source>Cannot load %1: %2</source>
        <translation>Не удаётся загрузить %1: %2</translation>
    </message>
    <message>
        <source>Cannot encode the picture: %2</source>
        <translation>Не удаётся закодировать картинку: %2</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>Не удаётся создать папку %1: %2</translation>
    </message>
</context>
</TS>
