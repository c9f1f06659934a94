<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>ErrorReason</name>
    <message>
        <source>нет такого файла или папки</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>часть пути — не папка</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>отказано в доступе</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>операция не разрешена</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>файловая система доступна только для чтения</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>на диске не осталось места</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>превышена дисковая квота</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>слишком длинное имя файла</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>слишком много ссылок</source>
        <translation>Too many links</translation>
    </message>
    <message>
        <source>слишком много уровней символических ссылок</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>Cannot allocate memory</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>файл уже существует</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>открыто слишком много файлов</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>в системе открыто слишком много файлов</source>
        <translation>Too many open files in system</translation>
    </message>
    <message>
        <source>файл занят</source>
        <translation>Text file busy</translation>
    </message>
    <message>
        <source>нет такого устройства или адреса</source>
        <translation>No such device or address</translation>
    </message>
    <message>
        <source>недопустимый аргумент</source>
        <translation>Invalid argument</translation>
    </message>
    <message>
        <source>слишком короткий для файла матрицы (%1 из %2 байт)</source>
        <translation>holds %1 bytes, fewer than the %2 of a matrix file</translation>
    </message>
    <message>
        <source>слишком мало байт для файла матрицы (%2 из %1)</source>
        <translation>a matrix file holds %1 bytes, these are %2</translation>
    </message>
    <message>
        <source>файл изменился во время чтения</source>
        <translation>changed while it was read</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>это не обычный файл (папка или устройство)</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>это %1; выберите другой файл</source>
        <translation>it is %1; choose another output</translation>
    </message>
    <message>
        <source>такой файл уже есть</source>
        <translation>the file exists</translation>
    </message>
    <message>
        <source>папки %1 нет</source>
        <translation>the folder %1 does not exist</translation>
    </message>
    <message>
        <source>файл не найден</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>файл изменился во время чтения (его как раз сохраняют?)</source>
        <translation>the file changed while it was read (a save under way?)</translation>
    </message>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>файл больше %1 МиБ, допустимых для картинки</source>
        <translation>the file is larger than the %1 MiB a picture may take</translation>
    </message>
    <message>
        <source>по заголовку размер картинки %1 × %2 — слишком много для загрузки</source>
        <translation>the picture claims %1 x %2 pixels, too many to load</translation>
    </message>
    <message>
        <source>файл не читается как картинка</source>
        <translation>not a picture that can be read</translation>
    </message>
    <message>
        <source>файл обрезан (длина %1 — мало даже для заголовка BMP)</source>
        <translation>the file is cut short (%1 bytes, too short for a BMP header)</translation>
    </message>
    <message>
        <source>файл обрезан (длина %1, а заголовок обещает %2)</source>
        <translation>the file is cut short (%1 bytes, its header promises %2)</translation>
    </message>
    <message>
        <source>файл обрезан (длина %1, PNG кончается раньше блока IEND)</source>
        <translation>the file is cut short (%1 bytes, the PNG ends before its IEND chunk)</translation>
    </message>
    <message>
        <source>файл обрезан (длина %1, GIF кончается без завершающего маркера)</source>
        <translation>the file is cut short (%1 bytes, the GIF ends before its trailer)</translation>
    </message>
    <message>
        <source>файл обрезан (длина %1, JPEG кончается раньше маркера EOI)</source>
        <translation>the file is cut short (%1 bytes, the JPEG ends before its EOI marker)</translation>
    </message>
    <message>
        <source>файл обрезан (длина %1, текст кончается раньше закрывающих «};»)</source>
        <translation>the file is cut short (%1 bytes, its text ends before the closing };)</translation>
    </message>
    <message>
        <source>блок PNG на байте %1 повреждён (его тип — не четыре буквы)</source>
        <translation>the PNG&apos;s chunk at byte %1 is damaged (its type is not four letters)</translation>
    </message>
    <message>
        <source>блок %1 в PNG на байте %2 повреждён (не сходится CRC)</source>
        <translation>the PNG&apos;s %1 chunk at byte %2 is damaged (its CRC does not match)</translation>
    </message>
    <message>
        <source>текст «%2» в поле «%1» — не число</source>
        <translation>the %1 text &quot;%2&quot; is not a number</translation>
    </message>
    <message>
        <source>число «%2» в поле «%1» вне допустимого диапазона</source>
        <translation>the %1 text &quot;%2&quot; is out of range</translation>
    </message>
    <message>
        <source>разница высот %1 вне допустимого диапазона</source>
        <translation>the height span %1 is out of range</translation>
    </message>
    <message>
        <source>для данных рельефа нужен пакет hillwright-import, а он не установлен (apt-get install hillwright-import)</source>
        <translation>showing elevation data needs the hillwright-import package, which is not installed (apt-get install hillwright-import)</translation>
    </message>
    <message>
        <source>%1: импорт не завершился за минуту</source>
        <translation>%1: the import did not finish in a minute</translation>
    </message>
    <message>
        <source>%1: импорт не удался (код выхода %2)</source>
        <translation>%1: the import failed (exit %2)</translation>
    </message>
    <message>
        <source>не удаётся создать временную папку для импорта: %1</source>
        <translation>cannot make a temporary folder for the import: %1</translation>
    </message>
    <message>
        <source>ширина</source>
        <translation>width</translation>
    </message>
    <message>
        <source>длина</source>
        <translation>length</translation>
    </message>
    <message>
        <source>минимальная высота</source>
        <translation>minimum height</translation>
    </message>
    <message>
        <source>максимальная высота</source>
        <translation>maximum height</translation>
    </message>
    <message>
        <source>открытая карта</source>
        <translation>the map opened</translation>
    </message>
    <message>
        <source>файл, который сейчас показан</source>
        <translation>the file shown</translation>
    </message>
    <message>
        <source>градиент, который сейчас используется</source>
        <translation>the gradient in use</translation>
    </message>
    <message>
        <source>устройство или ресурс заняты</source>
        <translation>Device or resource busy</translation>
    </message>
    <message>
        <source>высота в ячейке (%1, %2) вне допустимого диапазона</source>
        <translation>the height at cell (%1, %2) is out of range</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Ошибка %1: %2</source>
        <translation>Error %1: %2</translation>
    </message>
    <message>
        <source>Недопустимый вызов процедуры или аргумент</source>
        <translation>Invalid procedure call or argument</translation>
    </message>
    <message>
        <source>Переполнение</source>
        <translation>Overflow</translation>
    </message>
    <message>
        <source>Недостаточно памяти</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>Индекс вне допустимого диапазона</source>
        <translation>Subscript out of range</translation>
    </message>
    <message>
        <source>Несоответствие типа</source>
        <translation>Type mismatch</translation>
    </message>
    <message>
        <source>Внутренняя ошибка</source>
        <translation>Internal error</translation>
    </message>
    <message>
        <source>Файл не найден</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>Диск заполнен</source>
        <translation>Disk full</translation>
    </message>
    <message>
        <source>Доступ запрещён</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Ошибка доступа к пути или файлу</source>
        <translation>Path/File access error</translation>
    </message>
    <message>
        <source>Путь не найден</source>
        <translation>Path not found</translation>
    </message>
    <message>
        <source>Недопустимый формат файла</source>
        <translation>Invalid file format</translation>
    </message>
    <message>
        <source>Не удаётся открыть %1: %2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>Не удаётся открыть %1 для чтения: %2</source>
        <translation>Cannot open %1 for reading: %2</translation>
    </message>
    <message>
        <source>Не удаётся открыть %1 для записи: %2</source>
        <translation>Cannot open %1 for writing: %2</translation>
    </message>
    <message>
        <source>Не удаётся прочитать %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>Не удаётся записать %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>Не удаётся заменить %1 новой версией: %2</source>
        <translation>Cannot rename %1: %2</translation>
    </message>
    <message>
        <source>Не удаётся закрыть %1: %2</source>
        <translation>Cannot close %1: %2</translation>
    </message>
    <message>
        <source>Не удаётся загрузить %1: %2</source>
        <translation>Cannot load %1: %2</translation>
    </message>
    <message>
        <source>Не удаётся закодировать картинку: %2</source>
        <translation>Cannot encode the picture: %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Не удаётся создать папку %1: %2</source>
        <translation>Cannot create %1: %2</translation>
    </message>
</context>
<context>
    <name>MapWindow</name>
    <message>
        <source>Максимальная высота:</source>
        <translation>Maximum height:</translation>
    </message>
    <message>
        <source>Минимальная высота</source>
        <translation>Minimum height:</translation>
    </message>
    <message>
        <source>Ширина:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Длина:</source>
        <translation>Length:</translation>
    </message>
    <message>
        <source>Графическая ч-б карта (*.bmp)</source>
        <translation>Black-and-white map picture (*.bmp)</translation>
    </message>
    <message>
        <source>Все изображения (%1)</source>
        <translation>All pictures (%1)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Введите имя матрицы</source>
        <translation>Enter a name for the matrix</translation>
    </message>
    <message>
        <source>Сохраняем матрицу в каталог с программой</source>
        <translation>Saving the matrix to the program folder</translation>
    </message>
    <message>
        <source>Runtime error 111 / Запустите файл preview.exe вручную</source>
        <translation>Runtime error 111 / Start preview.exe yourself</translation>
    </message>
    <message>
        <source>Открыть карту: картинку, по которой строится матрица высот</source>
        <translation>Open a map: the picture the height matrix is built from</translation>
    </message>
    <message>
        <source>Построить матрицу высот и сохранить её под введённым именем в папке
%1</source>
        <translation>Build the height matrix and save it under the name you type in the folder
%1</translation>
    </message>
    <message>
        <source>Последний сохранённый файл:
%1</source>
        <translation>Last file saved:
%1</translation>
    </message>
    <message>
        <source>Построить матрицу высот и записать её для просмотрщика в
%1</source>
        <translation>Build the height matrix and write it for the viewer to
%1</translation>
    </message>
    <message>
        <source>Сохранено: %1</source>
        <translation>Saved: %1</translation>
    </message>
</context>
</TS>
