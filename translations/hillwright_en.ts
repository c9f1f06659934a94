<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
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
