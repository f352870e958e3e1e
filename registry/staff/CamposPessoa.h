#pragma once
// The person fields of every person registry's edit page (customers, staff, suppliers),
// built one way: identification first, then birth date, address and contacts. A registry
// builds them on its edit panel, adds its own fields between or after the two groups and
// attaches its masks, lookups and layout.
#include <vector>

#include "screens/LimiteColuna.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;

namespace equipe {

// The captions and controls of the person columns whose control is not "Edit" + the
// column, for the refusal of a value its column cannot hold.
const std::vector<acesso::CampoColuna>& CamposColunaPessoa();

struct CamposPessoa {
  QCheckBox* CheckBoxAtivo;
  QLineEdit *EditControle, *EditCpfCnpj, *EditRgInscEst, *EditNome, *EditNomeFantasia, *EditCep, *EditEndereco,
      *EditNumero, *EditCompl, *EditBairro, *EditCidade, *EditEstado, *EditCodMunicipio, *EditEmail, *EditEmail2,
      *EditSite, *EditTelefone, *EditTelefone2, *EditCelular, *EditCelular2, *EditIDRadio;
  QPushButton *SBCpfCnpj, *SBCep;
  QDateEdit* EditDataNasc;

  // On `p`, in this order: the box "Ativo"; the key (11, digits); the CPF/CNPJ (18,
  // digits and "./-") with its Federal Revenue button "..."; the RG/state registration
  // (20, in upper case with `rgMaiusculo`); the name and the trade name (80, upper case).
  void montaIdentificacao(QWidget* p, bool rgMaiusculo);
  // On `p`, in this order: the birth date (dd/MM/yyyy, from 30/12/1899); the postal code
  // (9) with its lookup button "..."; street (80), number (5, digits only with
  // `numeroSoDigitos`), complement (30), district and city (40) and state (2), all but
  // the number in upper case; the municipality code (7, digits); the two e-mails and the
  // site (50); the two phones (13), the two mobiles (15) and the radio id (15).
  void montaEnderecoContato(QWidget* p, bool numeroSoDigitos);
};

}  // namespace equipe
