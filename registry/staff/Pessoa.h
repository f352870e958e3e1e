#pragma once
// The staff person registries (salespeople, mechanics, buyers, employees) share one
// record and one save: the person fields, the checks in their fixed order with the
// registry's messages, the insert or update, the list query with its field chooser, its
// gender and person filters, birthdays and goal period, the users a record may be tied
// to, and the references that keep a person from being deleted.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace equipe {

// What makes one registry of the design.
struct Cadastro {
  std::string tabela;        // "tvend"
  std::string entidade;      // "Vendedor", the word of the messages
  std::string formulario;    // "TF_Vend", the class the access checks name
  std::string tipoBloqueio;  // "Vend"
  std::string titulo;        // "Cadastro de Vendedores"
  std::string relatorio;     // "TF_RVend"
  std::string tituloLista;   // "Listagem de Vendedores"
  std::string perguntaAlteracao;
  // Shown when a reference holds the person (the tables that refer to the registry's
  // table are those of the schema list).
  std::string recusaExclusao;
  bool escala = false;           // employees: the work schedule is required
  bool temObs = true;            // employees have no notes field: the save leaves Obs alone
  bool restringeAoUsuario = false;  // "Funcao Visualizar todos Cadastros" decides the list
  // The list mode "Analise de Metas": "venda" (salespeople of the period's sales),
  // "item" (mechanics of the period's sale items), "" (the plain list).
  std::string metas;
  bool temUsuario = true;   // suppliers and carriers tie no user (their tables have no Usuario)
  bool cnpjPorTela = false;  // carriers: a CNPJ always opens the company lookup screen
};
const Cadastro& CadastroVendedor();
const Cadastro& CadastroMecanico();
const Cadastro& CadastroComprador();
const Cadastro& CadastroFuncionario();

inline rtl::Date DataVazia() { return {1899, 12, 30}; }

struct Pessoa {
  std::string controle;  // typed key, empty for the auto-increment
  std::string cpfCnpj, rgInscEst, nome, nomeFantasia, sexo, cep, endereco, numero, complemento, bairro, cidade,
      estado, codigoMunicipio, email, email2, site, telefone, telefone2, celular, celular2, idRadio, obs;
  rtl::Date nascimento = DataVazia();
  bool ativo = true;
  int usuario = -1;  // a key above 0 ties the user
  int escala = -1;
};

// The grid row's stored values while altering: a record keeps its own document,
// registration and name.
struct Original {
  std::string cpfCnpj, rgInscEst, nome;
};

// A refused check: its message, the control to focus, whether it is emptied.
struct Recusa {
  std::string campo;
  std::string mensagem;
  bool limpa = false;
};

// The save's checks in order; nothing when every one passes.
std::optional<Recusa> ChecaPessoa(db::Connection& c, const Cadastro& k, const Pessoa& p, bool inserindo,
                                  const Original& o);
// The single checks the field exits repeat.
std::optional<Recusa> ChecaControle(db::Connection& c, const Cadastro& k, const std::string& controle);
std::optional<Recusa> ChecaDocumento(db::Connection& c, const Cadastro& k, const std::string& documento,
                                     bool inserindo, const Original& o);
std::optional<Recusa> ChecaRg(db::Connection& c, const Cadastro& k, const std::string& rg, bool inserindo,
                              const Original& o);
std::optional<Recusa> ChecaNome(db::Connection& c, const Cadastro& k, const std::string& nome, bool inserindo,
                                const Original& o);

// The save: under the registry's save lock and in one transaction, ChecaPessoa again (a
// refusal is answered in `recusa` and nothing is written), GravaPessoa and `junto`, what
// is written with the row (a carrier's vehicles; false gives the save up, the screen
// has said why). Answers the row's key when committed. Throws db::Error.
std::optional<std::int64_t> SalvaPessoa(db::Connection& c, const Cadastro& k, const Pessoa& p, bool inserindo,
                                        std::int64_t controle, const Original& o, std::optional<Recusa>& recusa,
                                        const std::function<bool(std::int64_t)>& junto = {});
// Inserts (answering the new key) or updates `controle`. Texts left empty are NULL,
// masks are removed from the document, postal code and phones, `Pessoa` follows the
// document's length, `Epdv` is "S". An update that finds no row (deleted meanwhile)
// throws "Este registro não foi encontrado no banco de dados.". Throws db::Error.
std::int64_t GravaPessoa(db::Connection& c, const Cadastro& k, const Pessoa& p, bool inserindo,
                         std::int64_t controle);
// The stored record, or nothing when the row is gone.
std::optional<Pessoa> LePessoa(db::Connection& c, const Cadastro& k, std::int64_t controle);

// The list page's search.
struct Filtro {
  int modo = 0;   // 0 "Todos Listados", 1 "Aniversariantes", 2 "Analise de Metas"
  int campo = 0;  // item of the field chooser
  std::string texto;
  char genero = 'T';  // 'T', 'M', 'F', 'O'
  char pessoa = 'T';  // 'T', 'F', 'J'
  int diaI = 1, mesI = 1, diaF = 31, mesF = 12;
  rtl::Date inicio, fim;
  // Set when the role lacks "Funcao Visualizar todos Cadastros": only the record tied to
  // this user is listed (none when none is tied).
  std::optional<int> somenteUsuario;
};
// The field chooser's items.
const std::vector<std::string>& CamposBusca();
// The columns the chooser's item `campo` searches (the first orders the list); an item
// out of range searches as the first.
const std::vector<std::string>& ColunasBusca(int campo);
// "Select ... From <tabela> WHERE <condition> ORDER BY <column>" with its parameters.
std::string ConsultaLista(const Cadastro& k, const Filtro& f, db::Params& p);
db::Result Lista(db::Connection& c, const Cadastro& k, const Filtro& f);

// The active users no other record of the registry holds, by name; `proprio` (the
// record's own user, 0 for none) stays offered.
db::Result UsuariosLivres(db::Connection& c, const Cadastro& k, int proprio);

// True when a reference keeps the person from being deleted.
bool EmUso(db::Connection& c, const Cadastro& k, std::int64_t controle);
// In one transaction: the references checked again (acesso::RegistroEmUso with the
// registry's refusal), the rows that belong to the person (a mechanic's place in the
// work sequence, a carrier's vehicles) and the row deleted; throws db::Error.
void ExcluiPessoa(db::Connection& c, const Cadastro& k, std::int64_t controle);

}  // namespace equipe
