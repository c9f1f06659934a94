<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>MapWindow</name>
    <message>
        <source>Maximum height:</source>
        <translation>Максимальная высота:</translation>
    </message>
    <message>
        <source>Minimum height:</source>
        <translation>Минимальная высота</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Ширина:</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>Длина:</translation>
    </message>
    <message>
        <source>Black-and-white map picture (*.bmp)</source>
        <translation>Графическая ч-б карта (*.bmp)</translation>
    </message>
    <message>
        <source>All pictures (%1)</source>
        <translation>Все изображения (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Enter a name for the matrix</source>
        <translation>Введите имя матрицы</translation>
    </message>
    <message>
        <source>Saving the matrix to the program folder</source>
        <translation>Сохраняем матрицу в каталог с программой</translation>
    </message>
    <message>
        <source>Runtime error 111 / Start preview.exe yourself</source>
        <translation>Runtime error 111 / Запустите файл preview.exe вручную</translation>
    </message>
    <message>
        <source>Open a map: the picture the height matrix is built from</source>
        <translation>Открыть карту: картинку, по которой строится матрица высот</translation>
    </message>
    <message>
        <source>Build the height matrix and save it under the name you type in the folder
%1</source>
        <translation>Построить матрицу высот и сохранить её под введённым именем в папке
%1</translation>
    </message>
    <message>
        <source>Last file saved:
%1</source>
        <translation>Последний сохранённый файл:
%1</translation>
    </message>
    <message>
        <source>Build the height matrix and write it for the viewer to
%1</source>
        <translation>Построить матрицу высот и записать её для просмотрщика в
%1</translation>
    </message>
    <message>
        <source>Saved: %1</source>
        <translation>Сохранено: %1</translation>
    </message>
</context>
</TS>
