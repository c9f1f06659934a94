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
    <message>
        <source>Out of memory: the 3D view cannot be drawn.</source>
        <translation>Недостаточно памяти: 3D-вид нельзя нарисовать.</translation>
    </message>
    <message>
        <source>Out of memory: the relief cannot be drawn.</source>
        <translation>Недостаточно памяти: рельеф нельзя нарисовать.</translation>
    </message>
</context>
<context>
    <name>viewer::ImportFailure</name>
    <message>
        <source>%1: %2 is not a regular file, and the import reads only regular files</source>
        <translation>%1: %2 — не обычный файл, а импорт читает только обычные файлы</translation>
    </message>
    <message>
        <source>%1: %2 lies outside the source&apos;s folder, and the import reads nothing else</source>
        <translation>%1: %2 лежит вне папки источника, а импорт ничего другого не читает</translation>
    </message>
    <message>
        <source>%1: its source %2 lies outside the VRT&apos;s folder %3. To import tiles kept elsewhere, open them themselves.</source>
        <translation>%1: его источник %2 лежит вне папки VRT %3. Чтобы импортировать плитки из другого места, откройте их самих.</translation>
    </message>
    <message>
        <source>%1: %2 is a VRT that another file leads to; a VRT is read only when it is the file opened</source>
        <translation>%1: %2 — VRT, на который ссылается другой файл; VRT читается, только когда открыт он сам</translation>
    </message>
    <message>
        <source>%1: %2 is on the network, which the import never reaches</source>
        <translation>%1: %2 находится в сети, к которой импорт не обращается</translation>
    </message>
    <message>
        <source>%1: %2 is on one of GDAL&apos;s virtual file systems, which the import never reads</source>
        <translation>%1: %2 находится в виртуальной файловой системе GDAL, которую импорт не читает</translation>
    </message>
    <message>
        <source>%1: its source %2 is not a plain file name, and the import reads only files</source>
        <translation>%1: его источник %2 — не простое имя файла, а импорт читает только файлы</translation>
    </message>
    <message>
        <source>%1 holds a raw band, which would copy another file&apos;s bytes; the import does not read raw bands</source>
        <translation>%1 содержит сырой канал, который скопировал бы байты другого файла; импорт сырые каналы не читает</translation>
    </message>
    <message>
        <source>%1: the area holds %2 source pixels, more than the %3 an import reads; give a smaller area with --window or --bounds</source>
        <translation>%1: область содержит %2 пикселей источника, больше %3, которые читает импорт; задайте область меньше через --window или --bounds</translation>
    </message>
    <message>
        <source>%1 is not elevation data the import reads</source>
        <translation>%1 — не данные о рельефе, которые читает импорт</translation>
    </message>
    <message>
        <source>%1: the import crashed (signal %2)</source>
        <translation>%1: импорт аварийно завершился (сигнал %2)</translation>
    </message>
    <message>
        <source>%1: the import was stopped</source>
        <translation>%1: импорт остановлен</translation>
    </message>
    <message>
        <source>%1: the import did not finish in a minute</source>
        <translation>%1: импорт не завершился за минуту</translation>
    </message>
</context>
<context>
    <name>viewer::ImportSources</name>
    <message>
        <source>%1 + %2 more</source>
        <translation>%1 и ещё %2</translation>
    </message>
</context>
<context>
    <name>viewer::MapSource</name>
    <message>
        <source>%1: reading was cancelled; File ▸ Reload reads it again</source>
        <translation>%1: чтение прервано; Файл ▸ Перечитать прочтёт его снова</translation>
    </message>
    <message>
        <source>Reading %1… (Esc cancels)</source>
        <translation>Чтение %1… (Esc прерывает)</translation>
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
    <name>viewer::SculptPanel</name>
    <message>
        <source>&amp;Sculpt</source>
        <translation>&amp;Лепка</translation>
    </message>
    <message>
        <source>S&amp;culpt</source>
        <translation>Л&amp;епить</translation>
    </message>
    <message>
        <source>Shape the heights with the left button, in the relief and in 3D (B); the 3D view then turns with the middle button or Alt + left</source>
        <translation>Менять высоты левой кнопкой, на рельефе и в 3D (B); 3D-вид тогда поворачивается средней кнопкой или Alt + левой</translation>
    </message>
    <message>
        <source>&amp;Leave sculpting</source>
        <translation>&amp;Закончить лепку</translation>
    </message>
    <message>
        <source>Raise the ground under the brush (Ctrl held: lower)</source>
        <translation>Поднять землю под кистью (с Ctrl — опустить)</translation>
    </message>
    <message>
        <source>Lower the ground under the brush (Ctrl held: raise)</source>
        <translation>Опустить землю под кистью (с Ctrl — поднять)</translation>
    </message>
    <message>
        <source>Smooth: move each cell toward the mean of its neighbours (Shift held with any tool)</source>
        <translation>Сгладить: сдвинуть каждую клетку к среднему её соседей (с Shift — при любом инструменте)</translation>
    </message>
    <message>
        <source>Flatten toward the height under the stroke&apos;s first dab: both ways, filling valleys only or trimming hills only</source>
        <translation>Выровнять к высоте под первым касанием мазка: в обе стороны, только засыпая низины или только срезая холмы</translation>
    </message>
    <message>
        <source>Set height: move cells toward the height typed beside</source>
        <translation>Задать высоту: сдвинуть клетки к высоте, введённой рядом</translation>
    </message>
    <message>
        <source>Noise: add a rough pattern, the same for each stroke again after undo</source>
        <translation>Шум: добавить неровный узор, у каждого мазка свой и тот же после отмены</translation>
    </message>
    <message>
        <source>&amp;Larger brush</source>
        <translation>&amp;Больше кисть</translation>
    </message>
    <message>
        <source>&amp;Smaller brush</source>
        <translation>&amp;Меньше кисть</translation>
    </message>
    <message>
        <source>Sculpt</source>
        <translation>Лепка</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>Кисть</translation>
    </message>
    <message>
        <source>Size </source>
        <translation>Размер </translation>
    </message>
    <message>
        <source>Radius of the brush in cells, 0.5 to 35 ([ and ], Ctrl + wheel)</source>
        <translation>Радиус кисти в клетках, от 0,5 до 35 ([ и ], Ctrl + колесо)</translation>
    </message>
    <message>
        <source>  Strength </source>
        <translation>  Сила </translation>
    </message>
    <message>
        <source>Smooth edge</source>
        <translation>Мягкий край</translation>
    </message>
    <message>
        <source>Linear edge</source>
        <translation>Линейный край</translation>
    </message>
    <message>
        <source>Hard edge</source>
        <translation>Жёсткий край</translation>
    </message>
    <message>
        <source>How the brush&apos;s effect fades from its centre to its rim</source>
        <translation>Как действие кисти ослабевает от центра к краю</translation>
    </message>
    <message>
        <source>Both ways</source>
        <translation>В обе стороны</translation>
    </message>
    <message>
        <source>Fill only</source>
        <translation>Только засыпать</translation>
    </message>
    <message>
        <source>Cut only</source>
        <translation>Только срезать</translation>
    </message>
    <message>
        <source>Flatten: raise and lower, only raise what lies below (fill valleys) or only lower what lies above (trim hills)</source>
        <translation>Выровнять: поднимать и опускать, только поднимать то, что ниже (засыпать низины), или только опускать то, что выше (срезать холмы)</translation>
    </message>
    <message>
        <source>to </source>
        <translation>до </translation>
    </message>
    <message>
        <source>Set height: the height cells move toward</source>
        <translation>Задать высоту: высота, к которой сдвигаются клетки</translation>
    </message>
    <message>
        <source>The height a dab adds at its centre, in the matrix&apos;s units</source>
        <translation>Высота, которую добавляет одно касание в центре кисти, в единицах матрицы</translation>
    </message>
    <message>
        <source>How far a dab moves a cell toward its target at the brush&apos;s centre</source>
        <translation>Насколько одно касание сдвигает клетку к цели в центре кисти</translation>
    </message>
</context>
<context>
    <name>viewer::SculptTool</name>
    <message>
        <source>Raise</source>
        <translation>Поднять</translation>
    </message>
    <message>
        <source>Lower</source>
        <translation>Опустить</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сгладить</translation>
    </message>
    <message>
        <source>Flatten</source>
        <translation>Выровнять</translation>
    </message>
    <message>
        <source>Set height</source>
        <translation>Задать высоту</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Шум</translation>
    </message>
    <message>
        <source>recovered strokes</source>
        <translation>восстановленные мазки</translation>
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
        <source>&amp;Cancel reading</source>
        <translation>&amp;Прервать чтение</translation>
    </message>
    <message>
        <source>Elevation data (%1)</source>
        <translation>Данные о рельефе (%1)</translation>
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
        <translation>Ширина %1   Длина %2   последний столбец %3   последняя строка %4   мин. %5   макс. %6</translation>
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
        <source>Save map as</source>
        <translation>Сохранить карту как</translation>
    </message>
    <message>
        <source>Map pictures (*.bmp)</source>
        <translation>Рисунки карт (*.bmp)</translation>
    </message>
    <message>
        <source>Discard strokes and follow again</source>
        <translation>Отбросить мазки и снова следить</translation>
    </message>
    <message>
        <source>Forget every stroke and show the file as it is on disk</source>
        <translation>Забыть все мазки и показать файл, как он есть на диске</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Write the heights shown, strokes included, into the .mtx file open</source>
        <translation>Записать показанные высоты вместе с мазками в открытый файл .mtx</translation>
    </message>
    <message>
        <source>Paint the heights shown, strokes included, into a map with the gradient, as hillwright-cli paint would</source>
        <translation>Нарисовать показанные высоты вместе с мазками на карте по градиенту, как это делает hillwright-cli paint</translation>
    </message>
    <message>
        <source>&amp;Export image...</source>
        <translation>&amp;Экспорт изображения...</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Повторить</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Recover strokes</source>
        <translation>Восстановить мазки</translation>
    </message>
    <message>
        <source>The viewer ended without saving strokes on %1. Bring them back?</source>
        <translation>Просмотр завершился, не сохранив мазки на %1. Вернуть их?</translation>
    </message>
    <message>
        <source>The strokes on %1 are not saved. Save them?</source>
        <translation>Мазки на %1 не сохранены. Сохранить их?</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Перечитать</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>%1 painted with the gradient. Convert it with maximum %2 and minimum %3 to get the heights back within %4 (the 256 levels move %5 cells).</source>
        <translation>Карта %1 нарисована по градиенту. Преобразуйте её с максимумом %2 и минимумом %3, чтобы вернуть высоты с точностью до %4 (из-за 256 уровней сдвинуто клеток: %5).</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Отменить: %1</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Повторить: %1</translation>
    </message>
    <message>
        <source>Sculpted: changes of %1 on disk are not shown while the strokes are unsaved.</source>
        <translation>Есть мазки: пока они не сохранены, изменения %1 на диске не показываются.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>%1 + %2 more</source>
        <translation>%1 и ещё %2</translation>
    </message>
    <message>
        <source>The copy of the unsaved strokes kept against a crash cannot be written: save them to keep them safe.
%1</source>
        <translation>Не удаётся записать копию несохранённых мазков на случай сбоя: сохраните их, чтобы не потерять.
%1</translation>
    </message>
</context>
</TS>
