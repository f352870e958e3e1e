#pragma once
// The vocabulary of the main window as data: every menu item in its order with its
// caption (the "&" marks the accelerator letter), the access check it asks and the screen
// it opens; the shortcut buttons; the function keys.
#include <string>
#include <vector>

namespace principal {

enum class Tipo {
  Menu,        // a menu or submenu holding the items that name it as parent
  Tela,        // the launch rule: access check, create, presets, show modally, release
  Acao,        // a routine of the window (or one another area installs) under the item's name
  Desativado,  // shown disabled, no action
  Fecha,       // closes the main window, which ends the program
  Encerra,     // ends the application at once
};

enum class Verificacao {
  Nenhuma,
  Normal,      // VerificaPermissao(funcao, formulario)
  DoisNiveis,  // silent "Completo com Margem", then "Simples sem Margem" of `tela`
  Propria,     // the routine asks its own check
};

// A control of the opened screen set before it is shown.
struct Preset {
  enum class Modo {
    Texto,          // caption of a label or button, text of an edit
    Visivel,
    Oculto,
    Marcado,        // check box ticked
    Desabilitado,
    Caption,        // the screen's caption
    SufixoCaption,  // appended to the screen's caption
    Propriedade,    // "Nome=valor": a property of the child, or of the screen when no child
  };
  Modo modo;
  const char* componente;  // object name of the child; "" for the screen itself
  const char* valor = "";
};

struct ItemMenu {
  const char* nome = "";     // component name ("Clientes1")
  const char* pai = "";      // component name of the menu it stands in; "" for the menu bar
  const char* caption = "";
  Tipo tipo = Tipo::Tela;
  Verificacao verificacao = Verificacao::Nenhuma;
  const char* funcao = "";      // access function
  const char* formulario = "";  // class passed to the access check
  const char* tela = "";        // class of the screen opened
  bool separadorAntes = false;
  std::vector<Preset> presets = {};
};

// A shortcut button or function key runs a menu item's action (`item`), or, with `item`
// empty, its own launch described by `proprio`.
struct BotaoAtalho {
  const char* nome;  // "SpeedButton1"
  const char* caption;
  const char* hint;
  const char* item;
  ItemMenu proprio = {};
};

struct TeclaFuncao {
  int tecla;         // Qt::Key
  const char* item;
  ItemMenu proprio = {};
};

// All items, each menu's items in menu order, parents before their children.
const std::vector<ItemMenu>& ItensMenu();
// The shortcut buttons in panel order.
const std::vector<BotaoAtalho>& BotoesAtalho();
// The function keys in the order they are tested for one key event.
const std::vector<TeclaFuncao>& TeclasFuncao();
// The item of that component name, or nullptr.
const ItemMenu* ItemPorNome(const std::string& nome);
// How the user reaches the screen of class `classe`, in the words on screen: the menu
// path of the first item that opens it ("Relatórios > Vendas > Todos períodos"), else the
// caption of the shortcut button or the function key ("Tecla F8"); "esta tela" when
// nothing names it.
std::string NomeDaTela(const std::string& classe);
// Every screen class the window can open (menus, buttons, keys, routines), sorted, once.
std::vector<std::string> TelasAbertas();

}  // namespace principal
