<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>viewer::HeightView</name>
    <message>
        <source>No matrix to show.
Open a .mtx file with File &gt; Open, or drop one here.</source>
        <translation>Нет матрицы для показа.
Откройте файл .mtx через «Файл &gt; Открыть» или перетащите его сюда.</translation>
    </message>
</context>
<context>
    <name>viewer::MatrixDocument</name>
    <message>
        <source>Cannot load %1: out of memory</source>
        <translation>Не удалось загрузить %1: не хватает памяти</translation>
    </message>
</context>
<context>
    <name>viewer::ViewerWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>&amp;Reload</source>
        <translation>&amp;Перечитать</translation>
    </message>
    <message>
        <source>Save &amp;image...</source>
        <translation>Сохранить &amp;изображение...</translation>
    </message>
    <message>
        <source>Save &amp;matrix as...</source>
        <translation>Сохранить &amp;матрицу как...</translation>
    </message>
    <message>
        <source>Write the heights of the map shown as a .mtx file, as convert would</source>
        <translation>Записать высоты показанной карты в файл .mtx, как это делает convert</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>&amp;3D view</source>
        <translation>&amp;3D-вид</translation>
    </message>
    <message>
        <source>&amp;Wireframe</source>
        <translation>&amp;Каркас</translation>
    </message>
    <message>
        <source>&amp;Unmatched colours</source>
        <translation>&amp;Неизвестные цвета</translation>
    </message>
    <message>
        <source>Mark the map&apos;s cells whose colour the gradient lacks (in the relief)</source>
        <translation>Отметить клетки карты, цвета которых нет в градиенте (на рельефе)</translation>
    </message>
    <message>
        <source>&amp;Reset view</source>
        <translation>&amp;Сбросить вид</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Exaggeration </source>
        <translation>Масштаб высот </translation>
    </message>
    <message>
        <source>Heights of the 3D view over their true scale, 0.1x to 50x</source>
        <translation>Во сколько раз высоты в 3D-виде больше настоящих: от 0,1 до 50</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Освещение</translation>
    </message>
    <message>
        <source>Light from </source>
        <translation>Свет с </translation>
    </message>
    <message>
        <source>Compass direction the light comes from: 0 north, 90 east</source>
        <translation>Откуда падает свет, по компасу: 0 — с севера, 90 — с востока</translation>
    </message>
    <message>
        <source>  at </source>
        <translation>  под углом </translation>
    </message>
    <message>
        <source>Height of the light above the horizon</source>
        <translation>Высота источника света над горизонтом</translation>
    </message>
    <message>
        <source> above the horizon</source>
        <translation> к горизонту</translation>
    </message>
    <message>
        <source>Save matrix as</source>
        <translation>Сохранить матрицу как</translation>
    </message>
    <message>
        <source>Height matrices (*.mtx)</source>
        <translation>Матрицы высот (*.mtx)</translation>
    </message>
    <message>
        <source>Save image</source>
        <translation>Сохранить изображение</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Изображения PNG (*.png)</translation>
    </message>
    <message>
        <source>Size in pixels (width x height):</source>
        <translation>Размер в пикселях (ширина x высота):</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a size: give it as width x height, for example 1920x1080, each side 1 to %2.</source>
        <translation>«%1» — не размер: укажите его как ширина x высота, например 1920x1080; каждая сторона от 1 до %2.</translation>
    </message>
    <message>
        <source>Open height matrix or map</source>
        <translation>Открыть матрицу высот или карту</translation>
    </message>
    <message>
        <source>Height matrices and maps (%1)</source>
        <translation>Матрицы высот и карты (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>No matrix loaded</source>
        <translation>Матрица не загружена</translation>
    </message>
    <message>
        <source>Width %1   Length %2   LastColumn %3   LastRow %4   lowest %5   highest %6</source>
        <translation>Ширина %1   Длина %2   LastColumn %3   LastRow %4   мин. %5   макс. %6</translation>
    </message>
    <message>
        <source>no unmatched cells</source>
        <translation>нет клеток с неизвестным цветом</translation>
    </message>
    <message>
        <source>1 unmatched cell</source>
        <translation>1 клетка с неизвестным цветом</translation>
    </message>
    <message>
        <source>%1 unmatched cells</source>
        <translation>клеток с неизвестным цветом: %1</translation>
    </message>
    <message>
        <source>Width or Length not above 0: the 3D view takes 1 unit a cell</source>
        <translation>Ширина или длина не больше 0: в 3D-виде клетка взята за 1 единицу</translation>
    </message>
    <message>
        <source>%1
Showing the last matrix that loaded.</source>
        <translation>%1
Показана последняя загруженная матрица.</translation>
    </message>
    <message>
        <source>No matrix to show yet</source>
        <translation>Матрицы для показа пока нет</translation>
    </message>
    <message>
        <source>Waiting for the file</source>
        <translation>Ожидается файл</translation>
    </message>
    <message>
        <source>It appears here by itself as soon as it exists: press the preview button (the head) in Hillwright, or choose File ▸ Open to show another file.</source>
        <translation>Она появится здесь сама, как только файл будет записан: нажмите в Hillwright кнопку предпросмотра (с головой) или выберите «Файл ▸ Открыть», чтобы показать другой файл.</translation>
    </message>
    <message>
        <source>%1, %2: %3</source>
        <translation>%1, %2: %3</translation>
    </message>
    <message>
        <source>no match</source>
        <translation>нет в градиенте</translation>
    </message>
    <message>
        <source>outside the map</source>
        <translation>вне карты</translation>
    </message>
    <message>
        <source>index %1</source>
        <translation>индекс %1</translation>
    </message>
    <message>
        <source>Hillwright viewer</source>
        <translation>Просмотр Hillwright</translation>
    </message>
    <message>
        <source>%1 - Hillwright viewer</source>
        <translation>%1 — Просмотр Hillwright</translation>
    </message>
    <message>
        <source>%1 already exists. Do you want to replace it?</source>
        <translation>%1 уже существует. Заменить его?</translation>
    </message>
    <message>
        <source>Cannot write %1: out of memory</source>
        <translation>Не удалось записать %1: не хватает памяти</translation>
    </message>
    <message>
        <source>Cannot draw %1: out of memory</source>
        <translation>Не удалось нарисовать %1: не хватает памяти</translation>
    </message>
    <message>
        <source>Save m&amp;ap as...</source>
        <translation>Сохранить к&amp;арту как...</translation>
    </message>
    <message>
        <source>Write the elevation data shown as a map to paint on, as hillwright-cli import would</source>
        <translation>Записать показанные данные высот как карту для рисования, как это делает hillwright-cli import</translation>
    </message>
    <message>
        <source>Save map as</source>
        <translation>Сохранить карту как</translation>
    </message>
    <message>
        <source>Map pictures (*.bmp)</source>
        <translation>Рисунки карт (*.bmp)</translation>
    </message>
</context>
</TS>
