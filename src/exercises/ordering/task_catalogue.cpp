/*
 * Keeps the tasks in one flat table of strings and finds their parts by searching for the "END"
 * slot. first_slots walks that table at compile time to get the start of each task, and TASK_TABLE
 * publishes the result. A caller takes a start from TASK_TABLE and passes it to step_count,
 * step_text and task_title, which look up everything else from it. No step counts are stored, so a
 * task can gain or lose a step without touching the functions, as long as SLOT_COUNT follows and
 * the start slots still fit in a byte.
 */
#include "exercises/ordering/task_catalogue.h"

#include "text/cp866.h"

namespace exercises::ordering {

namespace {

// The order of steps within a task is the answer key: the exercise compares typed numbers with
// these positions.
constexpr std::array<std::string_view, SLOT_COUNT> SLOTS = {
    "Взять кусочек нитки."_cp866,
    "Потом взять иголку."_cp866,
    "Вдеть нитку в иголку."_cp866,
    "Сделать узелок на конце нитки."_cp866,
    "Взять пуговицу."_cp866,
    "Пришить пуговицу."_cp866,
    END_SLOT,
    "Пришивание пуговицы."_cp866,

    "Сесть за стол."_cp866,
    "Достать дневник, учебники, тетради."_cp866,
    "Прочитать задание в дневнике."_cp866,
    "Открыть учебник."_cp866,
    "Выполнить домашнее задание."_cp866,
    "Сложить школьные вещи в портфель."_cp866,
    END_SLOT,
    "Приготовление уроков."_cp866,

    "На дно горшка уложить мелкие камешки."_cp866,
    "Затем смешать землю с песком."_cp866,
    "Посадить розу."_cp866,
    "Полить розу."_cp866,
    END_SLOT,
    "Посадка розы."_cp866,

    "Развести какао со сгущеным молоком."_cp866,
    "Довести до кипения."_cp866,
    "Охладить."_cp866,
    "Заморозить в морозильнике."_cp866,
    END_SLOT,
    "Мороженое \"Фантазия.\""_cp866,

    "Нарезать хлеб тонкими ломтиками."_cp866,
    "Ломтики хлеба намазать маслом."_cp866,
    "На ломтики хлеба положить сыр."_cp866,
    "Запечь в духовке."_cp866,
    END_SLOT,
    "Горячий бутерброд с сыром."_cp866,

    "Измельчить орехи, добавить сахар."_cp866,
    "Ввести в смесь ванилин и сливки."_cp866,
    "Взбить смесь в пышную массу."_cp866,
    "Во взбитую смесь ввести желатин."_cp866,
    "Готовую смесь уложить в вазочки."_cp866,
    END_SLOT,
    "Крем \"Ореховый.\""_cp866,

    "Охладить вишневый сок и сливки."_cp866,
    "Взбить охлажденные продукты."_cp866,
    "Вылить в бокал."_cp866,
    "В коктейль добавить вишню."_cp866,
    "Бокал украсить сахарным ободком."_cp866,
    END_SLOT,
    "Коктейль \" Вишня со сливками.\""_cp866,

    "Мелко нарезать банан и персик."_cp866,
    "Затем измельчить орехи."_cp866,
    "Положить в вазочку фрукты и орехи."_cp866,
    "Добавить сливочное мороженое."_cp866,
    "Коктейль посыпать тертым кокосом."_cp866,
    END_SLOT,
    "Фруктовый коктейль."_cp866,

    "Испечь бисквитный корж с орехами."_cp866,
    "Разрезать корж на три части."_cp866,
    "Смазать каждый слой коржа кремом."_cp866,
    "Прослоить коржи розовым зефиром."_cp866,
    "Все коржи уложить один на другой."_cp866,
    "Обмазать торт по бокам кремом."_cp866,
    "Украсить торт розочками из крема."_cp866,
    END_SLOT,
    "Торт Загадка."_cp866,

    "Сесть в автобус."_cp866,
    "Купить билет."_cp866,
    "Доехать до нужной остановки."_cp866,
    "Выйти из автобуса."_cp866,
    "Зайти в лес."_cp866,
    "Полюбоваться на деревья."_cp866,
    "Затем побродить по зимнему лесу."_cp866,
    "По своим следам выйти из леса."_cp866,
    "Уехать домой."_cp866,
    END_SLOT,
    "Прогулка в зимний лес."_cp866,

    "Сесть на стул."_cp866,
    "Выпрямить спину."_cp866,
    // The e of "дисплeя" is a Latin e (0x65) and stays one.
    "Отодвинуться от дисплeя на 70 см."_cp866,
    "Включить компьютер."_cp866,
    "Загрузить нужную программу."_cp866,
    "Поработать с выбранной программой."_cp866,
    "Выключить компьютер."_cp866,
    "Встать. Задвинуть за собой стул."_cp866,
    END_SLOT,
    "Работа за компьютером."_cp866,
};

// Each task starts two slots after the "END" of the one before.
constexpr std::array<std::uint8_t, TASK_COUNT> first_slots() {
  std::array<std::uint8_t, TASK_COUNT> table{};
  std::size_t slot = 0;
  // Task 0 stores 0, finds "END" at slot 6 and moves on to 8; task 2 starts at 16 and its "END" is
  // at 20, so task 3 starts at 22.
  for (std::size_t task = 0; task < TASK_COUNT; ++task) {
    table[task] = static_cast<std::uint8_t>(slot);
    while (SLOTS[slot] != END_SLOT) ++slot;
    // Steps over "END" and the title behind it.
    slot += 2;
  }
  return table;
}

// With an "END" missing, the search would run past the array, which is an error in a constant
// expression and stops the build.
constexpr std::array<std::uint8_t, TASK_COUNT> FIRST_SLOTS = first_slots();
// Slot 83 must be "END" and slot 84 the last title. One string too few would leave an empty slot
// at the end and move that "END" to 82.
static_assert(SLOTS[SLOT_COUNT - 2] == END_SLOT, "the last task fills the catalogue");

}  // namespace

// The extern declarations in the header give these arrays external linkage; a const at namespace
// scope is otherwise local to its source file.
const std::array<std::string_view, SLOT_COUNT> TASK_SLOTS = SLOTS;
const std::array<std::uint8_t, TASK_COUNT> TASK_TABLE = FIRST_SLOTS;

// first_slot must be the start of a task. From a later step this counts just the remaining steps.
std::size_t step_count(std::size_t first_slot) {
  std::size_t n = 0;
  while (TASK_SLOTS[first_slot + n] != END_SLOT) ++n;
  return n;
}

// step counts from 0 and is not checked; a value equal to step_count yields "END" itself.
std::string_view step_text(std::size_t first_slot, std::size_t step) {
  return TASK_SLOTS[first_slot + step];
}

// For first_slot 16 there are four steps, so the title is at 16 + 4 + 1 = 21.
std::string_view task_title(std::size_t first_slot) {
  return TASK_SLOTS[first_slot + step_count(first_slot) + 1];
}

}  // namespace exercises::ordering
