#pragma once
// The person screen the customer and staff registries stand on: the registry template with
// the person fields (CamposPessoa); on the list page the person, gender and list-mode
// filters with the birthday days and months, the phones masked in the grid; on the edit
// page the live masks of the postal code and phones, the field exits (e-mails,
// municipality code, city and state, postal code, street) and the registers' answers
// written into the fields (an address, a company by its CNPJ). A registry adds its list
// modes, its own fields and lower panels, its checks and its save.
#include <functional>
#include <string>
#include <vector>

#include "lib/ConsultaCadastro.h"
#include "registry/staff/CamposPessoa.h"
#include "screens/CadastroPadrao.h"

class QComboBox;
class QHBoxLayout;
class QLabel;

namespace equipe {

// The code of the last municipality of `achados` in state `uf` whose name equals `cidade`
// without accents and case; empty when none.
std::string CodigoMunicipio(const std::vector<lib::MunicipioIBGE>& achados, const std::string& cidade,
                            const std::string& uf);
// The municipality code of `cidade` in `uf` asked of the register service (CodigoMunicipio
// of its answer); empty without a service or a match. Throws the lookup's error.
std::string ConsultaCodigoMunicipio(const std::string& cidade, const std::string& uf);
// The postal-code lookup screen over `tela` with the typed CEP (only when it has its 9
// characters), address, city and state and, when given, these addresses; the screen
// writes the chosen address back into `tela` by its fields' names.
void AbreConsultaCep(QWidget* tela, const QString& cep, const QString& endereco, const QString& cidade,
                     const QString& uf, const std::vector<lib::EnderecoCep>& achados = {});

class TelaPessoa : public CadastroPadrao, public CamposPessoa {
  Q_OBJECT
 public:
  // List page: "T"/"F"/"J", "T"/"M"/"F"/"O", the list modes (the first lists all, the
  // second the birthdays between the two days and months of PanelAniversario).
  QComboBox *RGTipoPessoa, *RGGeneroCons, *ComboBoxMala, *ComboBoxDiaI, *ComboBoxMesI, *ComboBoxDiaF, *ComboBoxMesF;
  QWidget* PanelAniversario;
  // The line that tells how a postal lookup went (hidden while there is nothing to say).
  QLabel* LabelConsulta;

  // The field exits, while inserting or altering.
  // A postal code of other than 8 digits is refused; while inserting the register fills
  // the address (several addresses open the postal-code lookup with them). The register is
  // asked off the screen's thread while the user goes on typing; its failure is a line of
  // LabelConsulta, and its answer fills only the fields left as they were meanwhile.
  void EditCepExit();
  // While inserting without a postal code: the street, city and state searched by street
  // in the same way; without the city and state the line says how to search.
  void EditEnderecoExit();
  // A postal lookup started by a field exit has not answered yet.
  bool consultandoEndereco() const;
  // A missing municipality code looked up from the city and state.
  void municipioSaiu();

 protected:
  TelaPessoa(db::Connection& conn, const QString& titulo, const QStringList& campos, QWidget* parent);

  // Builds the list filters at the start of the quick filter panel; `modos` are the list
  // modes' captions. A change of the list mode calls modoAlterado().
  void montaFiltrosPessoa(const QStringList& modos);
  virtual void modoAlterado() = 0;
  // Shows the birthday days and months with the list mode "Aniversariantes", set to today.
  void mostraAniversario(bool mostra);
  // The person list: key, name, trade name, document, registration, the four phones with
  // their display masks and the registration date, the name taking the width left.
  void preencheGradePessoa(const db::Result& r);

  // The live masks of the postal code and phones, and the field exits above with the
  // e-mails' and the municipality code's checks, and the postal-code button.
  void ligaSaidasPessoa();
  bool editando() const;
  bool inserindo() const;
  // Empties the person fields (the birth date unset); the box "Ativo" is the registry's.
  void limpaCamposPessoa();
  // The document masked as CPF or CNPJ by its digits.
  void mascaraDocumento();
  // The company of `cnpj` asked of the register: its fields, the state registration when
  // empty, the municipality code; a company reported closed and not confirmed cancels.
  void consultaEmpresa(lib::ConsultaCadastro& s, const std::string& cnpj);
  // The address's fields; with `antes` (the fields' texts when the lookup began) only
  // those still holding that text.
  void preencheEndereco(const lib::EnderecoCep& e, const std::vector<QString>& antes = {});
  void preencheEmpresa(const lib::EmpresaReceita& e);
  // The postal-code lookup screen with the typed address and, when given, these addresses.
  void abreConsultaCep(const std::vector<lib::EnderecoCep>& achados);
  // A refusal of a check: its message, then the focus on the field named (emptied when asked).
  void recusaCampo(const std::string& mensagem, const std::string& campo, bool limpa);

 private:
  std::vector<QString> camposEndereco() const;
  void avisaConsulta(const std::string& texto);
  // `focaNumero`: a filled address sends the focus on to the number (the postal code's
  // lookup), unless the user moved on meanwhile.
  void consultaEndereco(std::function<std::vector<lib::EnderecoCep>()> busca, const std::string& aviso,
                        bool focaNumero);
  int consultaAtual_ = 0;
  bool consultando_ = false;

 protected:
  void Inserir() override;
};

}  // namespace equipe
