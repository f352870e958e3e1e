#pragma once
// TF_Prod, the product registry ("Cadastro de Produtos") on the registry template: the
// list with its field chooser, group, brand and stock-level filters; the edit page with
// the product page (PaginaProduto) with the rights per field group, the movement list,
// the picture, GTIN and maintenance menus.
#include <QKeySequence>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "registry/products/AcoesProduto.h"
#include "registry/products/BuscaProduto.h"
#include "screens/CadastroPadrao.h"
#include "registry/products/Destaques.h"
#include "registry/products/ListaProduto.h"
#include "registry/products/PaginaProduto.h"

class QAction;
class QCheckBox;
class QKeyEvent;
class QGroupBox;
class QPlainTextEdit;
class ListaMovimento;

namespace db {
class Params;
class Result;
}  // namespace db

namespace produtos {
struct Produto;
}

class TF_Prod : public CadastroPadrao, public PaginaProduto {
  Q_OBJECT
 public:
  explicit TF_Prod(db::Connection& conn, QWidget* parent = nullptr);

  // List page filters.
  QCheckBox* CheckBoxGrupo;
  QComboBox* DBGrupoCons;
  QCheckBox* CheckBoxMarca;
  QComboBox* DBMarcaCons;
  QComboBox* RGEstoque;  // "T" all, "A" above the maximum, "B" below the minimum

  QPushButton* SBGTIN;  // the GTIN registry lookup window
  // The latest documents that moved the product, under the fields.
  ListaMovimento* ListViewItems;
  QAction *Colar1, *Procurar1, *Excluir1, *Ajustartamanho1, *Mantertamanho1;  // the picture's menu
  QAction *SelecionarSemDurabilidade1, *SelecionarSemValidade1, *SelecionarDurabilidadeZero1,
      *SelecionarValidadeZero1, *RecalcularManutencaoAgendada1;
  // The file the picture's "Procurar" loads (a file dialog by default); tests set it.
  std::function<QString()> escolheArquivoFoto;
  // The yellow or red stale-stock selection is listed (Ctrl+A, Ctrl+V) until the next search.
  bool SelecaoAmarelo = false, SelecaoVermelho = false;
  // The prompts towards the cloud catalogue when a search finds nothing.
  produtos::AvisoNuvem avisoNuvem;

  // The selected product's similar manufacturer codes in the window caption.
  void ConsultaSimilares();
  // The NCM code's lookup in the tax table, started by leaving its field, has not answered.
  bool consultandoNCM() const { return consultaNCM_ != 0; }

  QAction *Atualizardadosemmassa1, *Atualizarcodigossimilares1, *CodigodeBarras1, *CadastrodeGrupo1,
      *CadastrodeMarca1, *CadastrodeMedida1;

 protected:
  void showEvent(QShowEvent* e) override;
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tproduto"; }
  std::string tipoBloqueio() const override { return "Prod"; }
  std::string formulario() const override { return "TF_Prod"; }
  int minimoBusca() const override { return 3; }

 private:
  // Engaged when the database keeps the runs of three of the searched columns.
  mutable std::optional<produtos::ContagensTrigramas> trigramas_;  // a cache: searching keeps it
  void montaLista();
  void montaEdicao();
  void limpaEdicao() override;
  bool carrega(std::int64_t controle);
  void recarregaListas();
  void filtroAlterado();
  // The WHERE and ORDER BY of the list for the chooser and filters, with its parameters.
  // The list's filter as the quick-filter panel stands.
  produtos::FiltroListaProduto filtro() const;
  QWidget* campo(const std::string& nome) const;
  produtos::RegraDestaque regra_;
  void montaMenus();
  void ligaGTIN();
  void ligaFoto();
  void ligaManutencao();
  void selecao(const std::string& condicao, const db::Params* parametros = nullptr, bool amarelo = false,
               bool vermelho = false);
  void pintaDestaques(const db::Result& r);
  // The yellow or red selection of the list page; false when it does not apply (the edit
  // page, no groups), so the key goes on to the field.
  bool selecaoParada(bool amarelo);
  void codigoBarrasSaiu();
  bool consultandoGTIN_ = false;  // a GTIN lookup of the bar-code field is under way
  int consultaNCM_ = 0;           // the NCM lookup under way (0: none)
  struct TeclaProduto {
    const char* texto;  // the "Outros" entry
    QKeySequence tecla;
    std::function<void()> acao;
  };
  std::vector<TeclaProduto> teclasProduto();
  void ligaTeclasProduto();
  bool teclaProduto(QKeyEvent* e);
  std::vector<std::pair<QKeySequence, QAction*>> acoesTecla_;
};
