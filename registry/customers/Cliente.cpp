/*
 * Reads, checks, saves and deletes customers in tcli, along with their vehicles, optical data and
 * entries in the cloud queue. A save takes a lock, opens a transaction, runs the checks inside it,
 * writes the rows, queues the export and commits last, so a refusal or an exception leaves nothing
 * half done. Reading and writing mirror each other: documents, postcodes and phones are stored
 * without their mask, and 30/12/1899 in the table is a null date in memory. Each check answers
 * with the first refusal it meets, carrying a message and a field name, or with nullopt when the
 * data passes.
 */
#include "registry/customers/Cliente.h"

#include "screens/ExclusaoRegistro.h"
#include "screens/GravacaoRegistro.h"
#include "screens/LimiteColuna.h"
#include "registry/staff/CamposPessoa.h"
#include "lib/ConsultaCampo.h"
#include "lib/FilaExportacao.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"

namespace clientes {
namespace {

// Empty optional texts are stored as NULL, not as "".
db::Param texto(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }

// Another row (not `alterado`) holds `valor` in `coluna`: exact text, as the server may
// compare without regard to case.
bool outroTem(db::Connection& c, const char* coluna, const std::string& valor, std::int64_t alterado) {
  // A column name cannot be bound as a parameter, so `coluna` must be a literal from this code. On
  // an insert `alterado` is 0, which leaves out only a row whose Controle is 0.
  const auto r = c.query(std::string("SELECT ") + coluna + " AS v FROM tcli WHERE " + coluna +
                             " = :pV AND Controle <> :pC",
                         {{"pV", valor}, {"pC", alterado}});
  // Goes through all the rows, since one differing only in case may come before the exact match.
  for (const auto& l : r)
    if (l["v"].asString() == valor) return true;
  return false;
}

// Only the exact text "SIM" turns an option on; any other value leaves it off.
bool configuracaoSim(db::Connection& c, const char* chave) { return lib::RetornaConfiguracao(c, chave) == "SIM"; }

// The size of a text as the user sees it (characters, not bytes).
std::size_t tamanho(const std::string& s) { return rtl::Utf8ToU32(s).size(); }

// The stored form of a date of birth: 30/12/1899 for none.
rtl::Date nascimento(const rtl::Date& d) { return d.isNull() ? rtl::Date{1899, 12, 30} : d; }

// Builds the values for both INSERT and UPDATE, and for the column size check in VerificaCliente.
// Each name must be "p" followed by the column's name in kColunas, because the SQL text is
// generated from that list.
db::Params parametros(const Cliente& k) {
  const std::string doc = lib::RemoveMascara(k.cpfCnpj);
  db::Params p;
  p.set("pCpfCnpj", texto(doc));
  p.set("pRgInscEst", texto(k.rgInscEst));
  p.set("pNome", k.nome);
  p.set("pNomeFantasia", texto(k.nomeFantasia));
  p.set("pIM", texto(k.im));
  p.set("pSexo", texto(k.sexo));
  p.set("pDataNascimento", nascimento(k.dataNascimento));
  p.set("pCep", texto(lib::RemoveMascara(k.cep)));
  p.set("pEndereco", texto(k.endereco));
  p.set("pNumero", texto(k.numero));
  // Keeps the first 30 characters, counted from 1. VerificaCliente refuses a longer text before a
  // save gets this far, so there the cut changes nothing.
  p.set("pComplemento", texto(rtl::Utf8Copy(k.complemento, 1, 30)));
  p.set("pBairro", texto(k.bairro));
  p.set("pCidade", texto(k.cidade));
  p.set("pEstado", texto(k.estado));
  p.set("pCodigoMunicipio", texto(k.codigoMunicipio));
  p.set("pEmail", texto(k.email));
  p.set("pEmail2", texto(k.email2));
  p.set("pSite", texto(k.site));
  p.set("pTelefone", texto(lib::RemoveMascara(k.telefone)));
  p.set("pTelefone2", texto(lib::RemoveMascara(k.telefone2)));
  p.set("pCelular", texto(lib::RemoveMascara(k.celular)));
  p.set("pCelular2", texto(lib::RemoveMascara(k.celular2)));
  p.set("pIDRadio", texto(k.idRadio));
  p.set("pObs", texto(k.obs));
  // The kind of person is derived from the document's length without mask: 11 gives "F", 14 gives
  // "J", and no document gives NULL.
  p.set("pPessoa", doc.size() == 11 ? db::Param(std::string("F")) : doc.size() == 14 ? db::Param(std::string("J"))
                                                                                     : db::Param(nullptr));
  p.set("pIssReter", texto(k.issReter));
  // An active customer has NULL here and an inactive one "N"; LeCliente reads the column by the
  // same rule.
  p.set("pAtivo", k.ativo ? db::Param(nullptr) : db::Param(std::string("N")));
  return p;
}

// The columns written by both INSERT and UPDATE. A column added here needs its parameter in
// `parametros`, and the reverse. Controle and DataCadastro are left out because they are set only
// when the row is created.
constexpr const char* kColunas[] = {"CpfCnpj", "RgInscEst", "Nome", "NomeFantasia", "IM", "Sexo", "DataNascimento",
                                    "Cep", "Endereco", "Numero", "Complemento", "Bairro", "Cidade", "Estado",
                                    "CodigoMunicipio", "Email", "Email2", "Site", "Telefone", "Telefone2", "Celular",
                                    "Celular2", "IDRadio", "Obs", "Pessoa", "IssReter", "Ativo"};

}  // namespace

// Gives the row in the form the screen edits, with masks put back, or nullopt when no row has this
// key.
std::optional<Cliente> LeCliente(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT * FROM tcli WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  Cliente k;
  k.controle = l["Controle"].asString();
  const std::string doc = l["CpfCnpj"].asString();
  // The stored length chooses the mask: 11 characters for a CPF, 14 for a CNPJ. A stored value of
  // another length comes back empty.
  k.cpfCnpj = doc.size() == 11 ? lib::MascaraCPF(doc) : doc.size() == 14 ? lib::MascaraCNPJ(doc) : std::string();
  k.rgInscEst = l["RgInscEst"].asString();
  k.nome = l["Nome"].asString();
  k.nomeFantasia = l["NomeFantasia"].asString();
  k.im = l["IM"].asString();
  k.sexo = l["Sexo"].asString();
  const rtl::Date nasc = l["DataNascimento"].asDate();
  // Undoes what `nascimento` does on writing, so that VerificaCamposPrincipaisCliente sees a
  // missing birth date as null and not as a date in 1899.
  k.dataNascimento = nasc == rtl::Date{1899, 12, 30} ? rtl::Date{} : nasc;
  const std::string cep = l["Cep"].asString();
  k.cep = cep.size() == 8 ? lib::MascaraCEP(cep) : cep;
  k.endereco = l["Endereco"].asString();
  k.numero = l["Numero"].asString();
  k.complemento = l["Complemento"].asString();
  k.bairro = l["Bairro"].asString();
  k.cidade = l["Cidade"].asString();
  k.estado = l["Estado"].asString();
  k.codigoMunicipio = l["CodigoMunicipio"].asString();
  k.email = l["Email"].asString();
  k.email2 = l["Email2"].asString();
  k.site = l["Site"].asString();
  k.telefone = lib::MascaraTelefone(l["Telefone"].asString());
  k.telefone2 = lib::MascaraTelefone(l["Telefone2"].asString());
  k.celular = lib::MascaraCelular(l["Celular"].asString());
  k.celular2 = lib::MascaraCelular(l["Celular2"].asString());
  k.idRadio = l["IDRadio"].asString();
  k.obs = l["Obs"].asString();
  k.issReter = l["IssReter"].asString();
  k.ativo = l["Ativo"].asString() != "N";
  k.dataCadastro = l["DataCadastro"].asDate();
  return k;
}

// An empty document passes. The check digits are tested before the table is searched, so the query
// runs only for a well-formed number.
std::optional<Recusa> VerificaDocumento(db::Connection& c, const std::string& documento, std::int64_t alterado) {
  const std::string d = lib::RemoveMascara(documento);
  if (d.size() == 11 && !lib::ValidaCPF(documento)) return Recusa{"CPF inválido, tente novamente.", "EditCpfCnpj"};
  if (d.size() == 14 && !lib::ValidaCNPJ(documento)) return Recusa{"CNPJ inválido, tente novamente.", "EditCpfCnpj"};
  // Tests `documento` and not `d`: a text that has nothing left once the mask is removed is still
  // refused, since 0 is neither 11 nor 14.
  if (!documento.empty() && d.size() != 11 && d.size() != 14)
    return Recusa{"CPF ou CNPJ inválido, tente novamente.", "EditCpfCnpj"};
  // Searches with the unmasked form, because that is how `parametros` stores it.
  if (!d.empty() && outroTem(c, "CpfCnpj", d, alterado))
    return Recusa{"Já existe um Cliente cadastrado com este CPF ou CNPJ.", "EditCpfCnpj"};
  return std::nullopt;
}

// Called only when its setting is on. The lengths are counted in characters on the texts as typed,
// mask included, so they are larger than the number of digits.
std::optional<Recusa> VerificaCamposPrincipaisCliente(const Cliente& k) {
  if (k.dataNascimento.isNull()) return Recusa{"A Data de Nascimento tem que ser preenchido.", "EditDataNasc"};
  if (tamanho(k.cep) != 9) return Recusa{"O Cep tem que ser preenchido.", "EditCep"};
  // At least five characters: "Rua" is refused, "Rua A" passes.
  if (tamanho(k.endereco) <= 4) return Recusa{"O Endereco tem que ser preenchido.", "EditEndereco"};
  if (k.numero.empty()) return Recusa{"O Numero tem que ser preenchido.", "EditNumero"};
  if (k.bairro.empty()) return Recusa{"O Bairro tem que ser preenchido.", "EditBairro"};
  if (k.cidade.empty()) return Recusa{"A Cidade tem que ser preenchido.", "EditCidade"};
  if (tamanho(k.estado) != 2) return Recusa{"O Estado tem que ser preenchido.", "EditEstado"};
  if (tamanho(k.codigoMunicipio) != 7) return Recusa{"O Codigo do municipio tem que ser preenchido.", "EditCodMunicipio"};
  if (tamanho(k.email) <= 9) return Recusa{"O E-mail tem que ser preenchido.", "EditEmail"};
  if (tamanho(k.telefone) <= 12) return Recusa{"O Telefone tem que ser preenchido.", "EditTelefone"};
  if (tamanho(k.celular) <= 14) return Recusa{"O Celular tem que ser preenchido.", "EditCelular"};
  return std::nullopt;
}

namespace {

// `valor` is held (exactly) by some row in `col1` or `col2`.
bool existeEm(db::Connection& c, const std::string& valor, const char* col1, const char* col2) {
  // Does not leave out the customer being altered, so the callers must compare with that
  // customer's stored values themselves. Rows are compared again in code for the same reason as in
  // `outroTem`.
  const auto r = c.query(std::string("SELECT ") + col1 + " AS a, " + col2 + " AS b FROM tcli WHERE " + col1 +
                             " = :pV OR " + col2 + " = :pV",
                         {{"pV", valor}});
  for (const auto& l : r)
    if (l["a"].asString() == valor || l["b"].asString() == valor) return true;
  return false;
}

}  // namespace

// Compares fixed phones with the two phone columns and mobiles with the two mobile columns, never
// across the two kinds. The first number already in use gives the refusal.
std::optional<Recusa> VerificaTelefoneJaCadastrado(db::Connection& c, const Cliente& k, std::int64_t alterado) {
  // Empty on an insert, so the exemption for the customer's own number cannot apply there.
  const auto guardado = alterado ? c.query("SELECT Telefone, Telefone2, Celular, Celular2 FROM tcli WHERE Controle = :pC",
                                           {{"pC", alterado}})
                                 : db::Result();
  struct Campo {
    const std::string& texto;
    bool movel;
    const char* coluna;
    const char* nome;
    const char* mensagem;
  };
  const Campo campos[] = {
      {k.telefone, false, "Telefone", "EditTelefone", "Telefone ja cadastrado em nome de outro cliente."},
      {k.telefone2, false, "Telefone2", "EditTelefone2", "Telefone 2 ja cadastrado em nome de outro cliente."},
      {k.celular, true, "Celular", "EditCelular", "Celular ja cadastrado em nome de outro cliente."},
      {k.celular2, true, "Celular2", "EditCelular2", "Celular 2 ja cadastrado em nome de outro cliente."},
  };
  for (const auto& f : campos) {
    // A number that does not validate is passed over, not refused: this check is about duplicates
    // only.
    if (f.movel ? !lib::ValidaCelular(f.texto) : !lib::ValidaTelefone(f.texto)) continue;
    const std::string v = lib::RemoveMascara(f.texto);
    const char* a = f.movel ? "Celular" : "Telefone";
    const char* b = f.movel ? "Celular2" : "Telefone2";
    if (!existeEm(c, v, a, b)) continue;
    // Altering: the customer's own stored value of the same column passes.
    if (alterado && !guardado.empty() && guardado[0][f.coluna].asString() == v) continue;
    // Reached when altering too, if the number is not the one stored in this same column. A number
    // left unchanged passes even when another customer also holds it.
    return Recusa{f.mensagem, f.nome};
  }
  return std::nullopt;
}

std::optional<Recusa> VerificaEmailJaCadastrado(db::Connection& c, const Cliente& k, std::int64_t alterado) {
  // The one address that different customers may share; the loop below skips it.
  const std::string padrao = lib::RetornaConfiguracao(c, "ClienteEmailPadraoLiberado");
  const auto guardado =
      alterado ? c.query("SELECT Email, Email2 FROM tcli WHERE Controle = :pC", {{"pC", alterado}}) : db::Result();
  struct Campo {
    const std::string& texto;
    const char* coluna;
    const char* nome;
    const char* mensagem;
  };
  const Campo campos[] = {{k.email, "Email", "EditEmail", "E-mail ja cadastrado em nome de outro cliente."},
                          {k.email2, "Email2", "EditEmail2", "E-mail 2 ja cadastrado em nome de outro cliente."}};
  for (const auto& f : campos) {
    if (!lib::ValidaEmail(f.texto) || f.texto == padrao) continue;
    // Each address is looked for in both columns, so a new main e-mail that is some other
    // customer's second e-mail is refused.
    if (!existeEm(c, f.texto, "Email", "Email2")) continue;
    if (alterado && !guardado.empty() && guardado[0][f.coluna].asString() == f.texto) continue;
    return Recusa{f.mensagem, f.nome};
  }
  return std::nullopt;
}

// Runs the checks in a fixed order, and the first failure decides which message and field the user
// sees. GravaCliente calls it with its lock held, so that the answers about duplicates still hold
// when the row is written.
std::optional<Recusa> VerificaCliente(db::Connection& c, const Cliente& k, std::int64_t alterado) {
  if (k.nome.empty()) return Recusa{"O Nome tem que ser preenchido.", "EditNome"};
  // The key is checked only on an insert where one was typed; a blank one is assigned by the
  // database.
  if (alterado == 0 && !k.controle.empty() && lib::VerificaSeCampoJaExiste(c, "Controle", "tcli", k.controle))
    return Recusa{"Já existe um Cliente cadastrado com este Controle, digite outro controle ou deixe em branco para "
                  "que o Vorlen Sistema defina um para você.",
                  "EditControle", true};
  if (auto r = VerificaDocumento(c, k.cpfCnpj, alterado)) return r;
  // "ISENTO" is not a number of its own and may repeat among customers, so it is kept out of the
  // duplicate search.
  if (!k.rgInscEst.empty() && k.rgInscEst != "ISENTO" && outroTem(c, "RgInscEst", k.rgInscEst, alterado))
    return Recusa{"Já existe um Cliente cadastrado com este RG ou Insc. Estadual.", "EditRgInscEst"};
  // Counted in characters, so "São" has the required three although it takes four bytes in UTF-8.
  // An empty name was already refused above with its own message.
  if (tamanho(k.nome) < 3 || tamanho(k.nome) > 80)
    return Recusa{"Nome ou Razão Social deve conter entre 3 e 80 digitos.", "EditNome"};
  // Must look at `k` itself: `parametros` cuts this text to 30 characters, and the size check at
  // the end would see only the cut one.
  if (tamanho(k.complemento) > 30) return Recusa{"Complemento deve ter no maximo 30 digitos.", "EditCompl"};
  if (outroTem(c, "Nome", k.nome, alterado))
    return Recusa{"Já existe um Cliente cadastrado exatamente com este Nome ou Razão Social.", "EditNome"};
  if (configuracaoSim(c, "ClienteObrigatorioCadastroPrincipais"))
    if (auto r = VerificaCamposPrincipaisCliente(k)) return r;
  if (configuracaoSim(c, "ClienteNaoPermiteFoneJaCadastrado"))
    if (auto r = VerificaTelefoneJaCadastrado(c, k, alterado)) return r;
  if (configuracaoSim(c, "ClienteNaoPermiteEmailJaCadastrado"))
    if (auto r = VerificaEmailJaCadastrado(c, k, alterado)) return r;
  // Measures the values as they would be stored: a CPF counts 11 characters here, not the 14 it
  // has with its mask.
  db::Params p = parametros(k);
  if (!k.controle.empty()) p.set("pControle", k.controle);
  if (auto e = acesso::ValorAlemDaColuna("tcli", p, equipe::CamposColunaPessoa())) return Recusa{e->mensagem, e->campo};
  return std::nullopt;
}

// Returns nullopt in two cases that the caller tells apart through `recusa`: a refusal fills it
// when the pointer is given, while an error leaves it untouched and has already been shown in a
// box. `alterado` 0 means insert, and `hoje` is used only then.
std::optional<Gravacao> GravaCliente(db::Connection& c, const Cliente& k, std::int64_t alterado,
                                     const DadosGravacao& dados, const rtl::Date& hoje, std::optional<Recusa>* recusa) {
  const bool inserindo = alterado == 0;
  // Names the current step for the error box, so it is changed before a step that needs a name of
  // its own.
  std::string operacao = inserindo ? "inserir cadastro de cliente" : "atualizar cadastro de cliente";
  Gravacao g;
  try {
    // Declared before the transaction, so it is released after the transaction has ended. Swapping
    // the two would let go of the lock while the rows are still uncommitted.
    acesso::TravaGravacao trava(c, "tcli", "um cliente");
    db::Transaction t(c);
    if (auto r = VerificaCliente(c, k, alterado)) {
      if (recusa) *recusa = r;
      return std::nullopt;
    }
    db::Params p = parametros(k);
    if (inserindo) {
      std::string cols = "Controle, DataCadastro", vals = ":pControle, :pDataCadastro";
      // Each turn adds a matching pair, such as ", Nome" to the columns and ", :pNome" to the
      // values, which keeps both lists in the same order.
      for (const char* col : kColunas) {
        cols += std::string(", ") + col;
        vals += std::string(", :p") + col;
      }
      // A blank key goes in as NULL, and the number assigned by the database is then read from
      // lastInsertId.
      p.set("pControle", k.controle.empty() ? db::Param(nullptr) : db::Param(rtl::StrToInt64(k.controle)));
      p.set("pDataCadastro", hoje);
      const auto r = c.execute("INSERT INTO tcli (" + cols + ") VALUES (" + vals + ")", p);
      g.controle = k.controle.empty() ? static_cast<std::int64_t>(r.lastInsertId) : rtl::StrToInt64(k.controle);
    } else {
      std::string sets;
      // Builds "CpfCnpj = :pCpfCnpj, RgInscEst = :pRgInscEst" and so on; the separator is left out
      // before the first column only.
      for (const char* col : kColunas) sets += std::string(sets.empty() ? "" : ", ") + col + " = :p" + col;
      p.set("pC", alterado);
      acesso::ExigeLinhaAlterada(c.execute("UPDATE tcli SET " + sets + " WHERE Controle = :pC", p));
      g.controle = alterado;
    }
    // Must come after the customer's row is written: on an insert `g.controle` is known only from
    // that point.
    if (dados.otica) GravaOtica(c, g.controle, *dados.otica);
    if (dados.veiculos) {
      operacao = "salvar veiculo try inseri atualiza item";
      g.itensReagendados = GravaVeiculos(c, g.controle, *dados.veiculos, dados.assumeModeloObs);
      if (!dados.veiculos->inseridos.empty() || !dados.veiculos->excluidos.empty())
        g.tarefas.push_back("TExportaGeralVeiculo");
    }
    // Set back, so that a failure in the queue or the commit is reported as one of the customer
    // and not of a vehicle.
    operacao = inserindo ? "inserir cadastro de cliente" : "atualizar cadastro de cliente";
    // "I" is used for a new and for an altered customer alike; ExcluiCliente queues "E".
    const std::string tarefa = lib::EnfileiraNuvem(c, "tcli", std::to_string(g.controle), "I");
    // Throwing before the commit also undoes the customer's row, so no customer is saved without
    // its entry in the queue.
    if (tarefa.empty()) throw db::Error("O cliente não pôde ser enviado para a fila da nuvem.");
    // Put at the front, so the customer's task precedes the vehicles' task added above.
    g.tarefas.insert(g.tarefas.begin(), tarefa);
    t.commit();
  } catch (const std::exception& e) {
    // By now `t` and `trava` have been destroyed, so neither the transaction nor the lock stays
    // held while the box waits for the user.
    ui::showError(operacao, e.what());
    return std::nullopt;
  }
  return g;
}

// Lists what still refers to the customer, in the words shown to the user; an empty list means
// nothing stands in the way of deleting.
std::vector<std::string> ClienteReferenciado(db::Connection& c, std::int64_t controle) {
  // The records the refusal names; a table of another name is named by itself.
  const std::pair<const char*, const char*> nomes[] = {
      {"tvenda", "Vendas"},           {"tbalc", "Vendas Balcão"},          {"torc", "Orcamentos"},
      {"tcontasr", "Contas a Receber"}, {"tcontrato", "Contratos"},        {"tchequese", "Cheques"},
      {"tcartaor", "Cartões a Receber"}, {"tordemservico", "Ordens de Serviço"},
      {"tcotacaocliente", "Cotações"}};
  std::vector<std::string> r;
  for (const auto& tabela : acesso::TabelasQueReferem(c, "tcli", controle)) {
    // Starts as the table's own name and is replaced only on a match: "tcontasr" becomes "Contas a
    // Receber".
    std::string nome = tabela;
    for (const auto& [t, n] : nomes)
      if (tabela == t) nome = n;
    r.push_back(nome);
  }
  return r;
}

// Joins the names with commas, so "Vendas" and "Cheques" read "Vendas, Cheques". An empty list is
// accepted and leaves nothing after the colon; ExcluiCliente relies on this to prepare the text
// before any table is known.
std::string TextoClienteReferenciado(const std::vector<std::string>& registros) {
  std::string lista;
  for (const auto& n : registros) lista += (lista.empty() ? "" : ", ") + n;
  return "Ação: Tentativa de excluir o Cliente.\n\nErro: este Cliente não pode ser excluido, pois existem outros "
         "registros relacionados a ele lancados no sistema: " +
         lista +
         ".\n\nSolução: Verifique o Lancamentos de Vendas, Lancamento de Vendas Balcão, Lancamento de Orcamentos e "
         "Contas a Receber.\n\nDica: Voce pode marcar este cliente como Inativo para que ele não apareca mais nas "
         "listas de clientes fora daqui, fazendo isso o historico dele sera mantido e podera ser consultado sempre "
         "que quiser.";
}

// Returns the names of the tasks queued. Unlike GravaCliente it shows no box: errors and the
// refusal for a customer in use are thrown to the caller, and the transaction is left uncommitted.
std::vector<std::string> ExcluiCliente(db::Connection& c, std::int64_t controle) {
  std::vector<std::string> tarefas;
  db::Transaction t(c);
  // Run for its row lock, not its result: until the transaction ends no other one can change or
  // delete this customer between the reference check and the deletion.
  c.query("SELECT Controle FROM tcli WHERE Controle = :pC FOR UPDATE", {{"pC", controle}});
  if (const auto ligados = ClienteReferenciado(c, controle); !ligados.empty())
    throw acesso::RegistroEmUso(TextoClienteReferenciado(ligados));
  const std::string tc = lib::EnfileiraNuvem(c, "tcli", std::to_string(controle), "E");
  if (tc.empty()) throw db::Error("O cliente não pôde ser enviado para a fila da nuvem.");
  tarefas.push_back(tc);
  // Read before the DELETE below, since afterwards nothing would tell which vehicles to queue.
  // Each vehicle gets its own queue entry, but a single task name is returned for all of them.
  const auto veics = c.query("SELECT Controle FROM tveic WHERE Cliente = :pC", {{"pC", controle}});
  for (const auto& v : veics)
    if (lib::EnfileiraNuvem(c, "tveic", v["Controle"].asString(), "E").empty())
      throw db::Error("O veiculo não pôde ser enviado para a fila da nuvem.");
  c.execute("DELETE FROM tveic WHERE Cliente = :pC", {{"pC", controle}});
  if (!veics.empty()) tarefas.push_back("TExcluiGeralVeiculo");
  // The optical prescription and what else belongs to the customer go with it.
  acesso::ApagaSemReferencias(c, "tcli", controle, TextoClienteReferenciado({}));
  // Last, so that a failure in any step above also takes back the queue entries and the vehicles
  // already deleted.
  t.commit();
  return tarefas;
}

// Finds customers whose welcome e-mail failed and never went through. Two failures list the
// customer once; a failure and a success, in whichever order, leave the customer out.
std::vector<std::int64_t> ClientesErroBoasVindas(db::Connection& c) {
  std::vector<std::int64_t> r;
  // A table without the Cliente column cannot tie an e-mail to a customer, so the list is empty
  // instead of the query failing.
  if (!schema::columnExists(c, "tmalaemailenviado", "Cliente")) return r;
  for (const auto& l : c.query("SELECT DISTINCT e.Cliente FROM tmalaemailenviado e WHERE e.MalaDireta = 'Boas Vindas'"
                               " AND e.Status = 'Erro' AND NOT EXISTS (SELECT 1 FROM tmalaemailenviado s WHERE"
                               " s.Cliente = e.Cliente AND s.MalaDireta = 'Boas Vindas' AND s.Status = 'Sucesso')"))
    r.push_back(l["Cliente"].asInt());
  return r;
}

}  // namespace clientes
