/*
 * Holds the rules and the SQL shared by four staff registries: salespeople, mechanics, buyers and
 * employees. A Cadastro describes what differs between them (table, messages, optional columns,
 * the kind of period search), and the functions below take it as a parameter instead of branching
 * on the registry. A save goes through SalvaPessoa, which checks with ChecaPessoa, writes with
 * GravaPessoa and lets the caller add work before one commit. The checks and the write take their
 * values from the same parametros, so the column limits are tested on what will be stored.
 * Searches build their text and parameters together in ConsultaLista.
 */
#include "registry/staff/Pessoa.h"

#include "screens/ExclusaoRegistro.h"
#include "screens/GravacaoRegistro.h"
#include "screens/LimiteColuna.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/schema.h"
#include "registry/staff/CamposPessoa.h"

namespace equipe {

namespace {

// Fills the part the four registries have in common. The entity name is copied, not moved, because
// the confirmation text further down still needs it.
Cadastro base(std::string tabela, std::string entidade, std::string formulario, std::string bloqueio,
              std::string titulo, std::string relatorio, std::string lista, std::string onde) {
  Cadastro k;
  k.tabela = std::move(tabela);
  k.entidade = entidade;
  k.formulario = std::move(formulario);
  k.tipoBloqueio = std::move(bloqueio);
  k.titulo = std::move(titulo);
  k.relatorio = std::move(relatorio);
  k.tituloLista = std::move(lista);
  k.perguntaAlteracao = "Atenção leia como funciona a Alteração de um " + entidade +
                        ".\r\r- Modificar um " + entidade + " pode implicar em como o sistema se comporta.\r" + onde +
                        "\r\rConfirma a alteração do registro?";
  return k;
}

// Builds the refusal shown when a person has related records; ExcluiPessoa hands it on through
// recusaExclusao.
std::string recusa(const std::string& entidade, const std::string& solucao, const std::string& plural) {
  return "Ação: Tentativa de excluir o " + entidade + ".\r\rErro: este " + entidade +
         " não pode ser excluido, pois existem outros registros relacionados a ele lancados no sistema.\r\r"
         "Solução: " +
         solucao + "\r\rDica: Voce pode marcar este " + entidade +
         " como Inativo para que ele não apareca mais nas listas de " + plural +
         " fora daqui, fazendo isso o historico dele sera mantido e podera ser consultado sempre que quiser.";
}

}  // namespace

// Built on the first call and kept for the rest of the run, so callers may hold the reference. The
// other three descriptions work the same way.
const Cadastro& CadastroVendedor() {
  static const Cadastro k = [] {
    auto k = base("tvend", "Vendedor", "TF_Vend", "Vend", "Cadastro de Vendedores", "TF_RVend",
                  "Listagem de Vendedores", "- No lancamento de vendas, lancamento de vendas balcão e orcamento.");
    k.recusaExclusao = recusa("Vendedor",
                              "Verifique o Lancamento de Vendas, Lancamento de Vendas Balcão, Lancamento de Orcamentos e "
                              "Lancamento de Nota Complementar.",
                              "Vendedores");
    k.restringeAoUsuario = true;
    // Chooses the period search of ConsultaLista: "venda" looks for the person in the sales, a
    // different non-empty value in the sale items.
    k.metas = "venda";
    return k;
  }();
  return k;
}

const Cadastro& CadastroMecanico() {
  static const Cadastro k = [] {
    auto k = base("tmec", "Mecanico", "TF_Mec", "Mec", "Cadastro de Mecanicos", "TF_RMec", "Listagem de Mecanicos",
                  "- No lancamento de vendas, lancamento de vendas balcão e orcamento.");
    k.recusaExclusao = recusa(
        "Mecanico", "Verifique o Lancamento de Vendas, Lancamento de Vendas Balcão e Lancamento de Orcamentos.",
        "Mecanicoes");
    k.restringeAoUsuario = true;
    // Mechanics are recorded per item, so their period search reads titemvenda.
    k.metas = "item";
    return k;
  }();
  return k;
}

const Cadastro& CadastroComprador() {
  static const Cadastro k = [] {
    auto k = base("tcomp", "Comprador", "TF_Comp", "Comp", "Cadastro de Compradores", "TF_RComp",
                  "Listagem de Compradores", "- No lancamento de compras.");
    k.recusaExclusao =
        recusa("Comprador", "Verifique o Lancamento de Compras e Lancamento de Pedidos.", "Compradores");
    return k;
  }();
  return k;
}

const Cadastro& CadastroFuncionario() {
  static const Cadastro k = [] {
    auto k = base("tfunc", "Funcionario", "TF_Func", "Func", "Cadastro de Funcionarios", "TF_RFunc",
                  "Listagem de Funcionarios", "- Na marcação de ponto.");
    k.recusaExclusao = recusa("Funcionario", "Verifique na marcação de ponto.", "Funcionarios");
    // Makes the work schedule mandatory in ChecaPessoa and adds the Escala column to what is
    // written and read.
    k.escala = true;
    // Keeps Obs out of the insert and the update for this table.
    k.temObs = false;
    return k;
  }();
  return k;
}

namespace {

std::string digitos(const std::string& s) { return lib::RemoveMascara(s); }

// Some row of the registry holds `valor` in `coluna` (exact text).
bool existe(db::Connection& c, const Cadastro& k, const char* coluna, const std::string& valor) {
  // The column name is joined into the SQL and must be a literal from the code, as in the calls
  // below; the value is bound.
  const auto r = c.query("SELECT " + std::string(coluna) + " FROM " + db::quoteIdentifier(k.tabela) + " WHERE " +
                             coluna + " = :pV LIMIT 1",
                         {{"pV", valor}});
  return !r.empty() && r[0][coluna].asString() == valor;
}

// The uniqueness rule: while inserting any holder refuses; while altering only a value
// other than the record's own.
bool duplicado(db::Connection& c, const Cadastro& k, const char* coluna, const std::string& valor, bool inserindo,
               const std::string& proprio) {
  // An empty value never clashes, so many people may lack a document or an RG. On a change,
  // keeping one's own value passes, because the holder found is then the record itself.
  if (valor.empty() || !existe(c, k, coluna, valor)) return false;
  return inserindo || valor != proprio;
}

std::optional<Recusa> falha(const char* campo, std::string mensagem, bool limpa = false) {
  return Recusa{campo, std::move(mensagem), limpa};
}

}  // namespace

std::optional<Recusa> ChecaControle(db::Connection& c, const Cadastro& k, const std::string& controle) {
  // An empty number is allowed, since the database then assigns it on insert.
  if (controle.empty() || !existe(c, k, "Controle", controle)) return std::nullopt;
  return falha("EditControle",
               "Já existe um " + k.entidade +
                   " cadastrado com este Controle, digite outro controle ou deixe em branco para que o Vorlen Sistema "
                   "defina um para você.",
               true);
}

std::optional<Recusa> ChecaDocumento(db::Connection& c, const Cadastro& k, const std::string& documento,
                                     bool inserindo, const Original& o) {
  // The length without the mask picks the rule: 11 digits are checked as a CPF, 14 as a CNPJ, none
  // is accepted and another length is refused. The duplicate search uses these bare digits too,
  // because that is how the number is stored, so the original value in `o` must be unmasked.
  const std::string d = digitos(documento);
  if (d.size() == 11 && !lib::ValidaCPF(documento)) return falha("EditCpfCnpj", "CPF inválido, tente novamente.");
  if (d.size() == 14 && !lib::ValidaCNPJ(documento)) return falha("EditCpfCnpj", "CNPJ inválido, tente novamente.");
  if (!d.empty() && d.size() != 11 && d.size() != 14)
    return falha("EditCpfCnpj", "CPF ou CNPJ inválido, tente novamente.");
  if (duplicado(c, k, "CpfCnpj", d, inserindo, o.cpfCnpj))
    return falha("EditCpfCnpj", "Já existe um " + k.entidade + " cadastrado com este CPF ou CNPJ.");
  return std::nullopt;
}

std::optional<Recusa> ChecaRg(db::Connection& c, const Cadastro& k, const std::string& rg, bool inserindo,
                              const Original& o) {
  // "ISENTO" is a shared marker and not a number, so it may repeat.
  if (rg == "ISENTO" || !duplicado(c, k, "RgInscEst", rg, inserindo, o.rgInscEst)) return std::nullopt;
  return falha("EditRgInscEst", "Já existe um " + k.entidade + " cadastrado com este RG ou Insc. Estadual.");
}

std::optional<Recusa> ChecaNome(db::Connection& c, const Cadastro& k, const std::string& nome, bool inserindo,
                                const Original& o) {
  if (!duplicado(c, k, "Nome", nome, inserindo, o.nome)) return std::nullopt;
  return falha("EditNome", "Já existe um " + k.entidade + " cadastrado exatamente com este Nome ou Razão Social.");
}

namespace {

// Empty fields are stored as NULL. The name does not pass through here, because ChecaPessoa
// already refuses an empty one.
db::Param texto(const std::string& s) {
  if (s.empty()) return nullptr;
  return s;
}

// Cuts after n characters and not bytes: continuation bytes of UTF-8 are skipped in the count, so
// an accented letter stays whole.
std::string primeiros(const std::string& s, std::size_t n) {
  std::size_t i = 0, vistos = 0;
  while (i < s.size()) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (vistos == n) break;
      ++vistos;
    }
    ++i;
  }
  return s.substr(0, i);
}

// The columns an insert or update writes, apart from the number and the registration date.
// GravaPessoa derives the marker ":p" plus the name from each entry, so a column added here needs
// a parameter of that name in parametros.
std::vector<std::string> colunasGravadas(const Cadastro& k) {
  std::vector<std::string> c{"CpfCnpj", "RgInscEst",       "Nome",     "NomeFantasia", "Sexo",      "DataNascimento",
                             "Cep",     "Endereco",        "Numero",   "Complemento",  "Bairro",    "Cidade",
                             "Estado",  "CodigoMunicipio", "Email",    "Email2",       "Site",      "Telefone",
                             "Telefone2", "Celular",       "Celular2", "IDRadio"};
  if (k.temObs) c.push_back("Obs");
  for (const char* x : {"Pessoa", "Epdv"}) c.push_back(x);
  if (k.temUsuario) c.push_back("Usuario");
  if (k.escala) c.push_back("Escala");
  c.push_back("Ativo");
  return c;
}

}  // namespace

namespace {

// Turns the form into stored values for all registries at once. Obs, Usuario and Escala are set
// even where the table's description leaves them out; the statement names just the columns from
// colunasGravadas.
db::Params parametros(const Pessoa& p) {
  const std::string doc = digitos(p.cpfCnpj);
  db::Params v;
  v.set("pCpfCnpj", texto(doc));
  v.set("pRgInscEst", texto(p.rgInscEst));
  v.set("pNome", p.nome);
  v.set("pNomeFantasia", texto(p.nomeFantasia));
  // A value other than the three known letters is stored as NULL.
  v.set("pSexo", (p.sexo == "M" || p.sexo == "F" || p.sexo == "O") ? db::Param(p.sexo) : db::Param(nullptr));
  v.set("pDataNascimento", p.nascimento);
  v.set("pCep", texto(digitos(p.cep)));
  v.set("pEndereco", texto(p.endereco));
  v.set("pNumero", texto(p.numero));
  // ChecaPessoa refuses a longer text beforehand, so the cut matters just for a caller that writes
  // without the checks.
  v.set("pComplemento", texto(primeiros(p.complemento, 30)));
  v.set("pBairro", texto(p.bairro));
  v.set("pCidade", texto(p.cidade));
  v.set("pEstado", texto(p.estado));
  v.set("pCodigoMunicipio", texto(p.codigoMunicipio));
  v.set("pEmail", texto(p.email));
  v.set("pEmail2", texto(p.email2));
  v.set("pSite", texto(p.site));
  v.set("pTelefone", texto(digitos(p.telefone)));
  v.set("pTelefone2", texto(digitos(p.telefone2)));
  v.set("pCelular", texto(digitos(p.celular)));
  v.set("pCelular2", texto(digitos(p.celular2)));
  v.set("pIDRadio", texto(p.idRadio));
  v.set("pObs", texto(p.obs));
  // The kind of person is derived from the document and not typed: 11 digits give "F", 14 give
  // "J", and without a valid length it is NULL.
  v.set("pPessoa", doc.size() == 11 ? db::Param(std::string("F"))
                   : doc.size() == 14 ? db::Param(std::string("J"))
                                      : db::Param(nullptr));
  v.set("pEpdv", std::string("S"));
  // Zero and negative numbers mean no user. LePessoa returns -1 for NULL, so an unlinked person
  // keeps NULL when read and saved again.
  v.set("pUsuario", p.usuario > 0 ? db::Param(std::int64_t{p.usuario}) : db::Param(nullptr));
  v.set("pEscala", p.escala > 0 ? db::Param(std::int64_t{p.escala}) : db::Param(nullptr));
  // Active is stored as NULL and inactive as "N"; LePessoa reads it back by the same convention.
  v.set("pAtivo", p.ativo ? db::Param(nullptr) : db::Param(std::string("N")));
  return v;
}

}  // namespace

namespace {

// Characters, not bytes: the names are typed with accents.
std::size_t letras(const std::string& s) {
  // Counts the bytes that start a character: "José" has five bytes in UTF-8 and counts as 4.
  std::size_t n = 0;
  for (unsigned char ch : s)
    if ((ch & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// Returns the first broken rule, so the order below decides which field the user is sent to when
// several are wrong. It queries for duplicates, which is why SalvaPessoa calls it inside its own
// transaction.
std::optional<Recusa> ChecaPessoa(db::Connection& c, const Cadastro& k, const Pessoa& p, bool inserindo,
                                  const Original& o) {
  if (p.nome.empty()) return falha("EditNome", "O Nome tem que ser preenchido.");
  // The number is typed for a new record; on a change it stays as it is and needs no check.
  if (inserindo)
    if (auto r = ChecaControle(c, k, p.controle)) return r;
  if (auto r = ChecaDocumento(c, k, p.cpfCnpj, inserindo, o)) return r;
  if (auto r = ChecaRg(c, k, p.rgInscEst, inserindo, o)) return r;
  // Both limits are inclusive and count characters, so accents do not use up the length.
  if (letras(p.nome) < 3 || letras(p.nome) > 80)
    return falha("EditNome", "Nome ou Razão Social deve conter entre 3 e 80 digitos.");
  if (letras(p.complemento) > 30) return falha("EditCompl", "Complemento deve ter no maximo 30 digitos.");
  if (auto r = ChecaNome(c, k, p.nome, inserindo, o)) return r;
  if (k.escala && p.escala < 1) return falha("DBEscala", "A Escala de trabalho tem que ser preenchida.");
  // Comes last and tests the values as they will be stored, with masks removed and empty fields as
  // NULL.
  db::Params v = parametros(p);
  // The typed number joins the limit test when there is one; otherwise the database chooses it.
  if (inserindo && !p.controle.empty()) v.set("pControle", p.controle);
  if (auto e = acesso::ValorAlemDaColuna(k.tabela, v, CamposColunaPessoa())) return falha(e->campo.c_str(), e->mensagem);
  return std::nullopt;
}

// Saves the record and the caller's extra work as one unit. An empty result has two meanings: with
// recusa filled a rule was broken, with recusa empty `junto` returned false.
std::optional<std::int64_t> SalvaPessoa(db::Connection& c, const Cadastro& k, const Pessoa& p, bool inserindo,
                                        std::int64_t controle, const Original& o, std::optional<Recusa>& recusa,
                                        const std::function<bool(std::int64_t)>& junto) {
  // Declared before the transaction and therefore destroyed after it, so it still exists while the
  // transaction commits or is abandoned.
  acesso::TravaGravacao trava(c, k.tabela, "um " + k.entidade);
  db::Transaction t(c);
  // The assignment also clears a refusal left from an earlier attempt when the checks pass.
  if ((recusa = ChecaPessoa(c, k, p, inserindo, o))) return std::nullopt;
  const std::int64_t gravado = GravaPessoa(c, k, p, inserindo, controle);
  // Runs after the write and before the commit, so it receives the number of a new record and its
  // false result leaves the person unsaved too.
  if (junto && !junto(gravado)) return std::nullopt;
  t.commit();
  return gravado;
}


// Writes without checking the registry's rules and without a transaction of its own; SalvaPessoa
// supplies both. It returns the number of the record, which on a change is the one passed in,
// whatever p.controle holds.
std::int64_t GravaPessoa(db::Connection& c, const Cadastro& k, const Pessoa& p, bool inserindo,
                         std::int64_t controle) {
  db::Params v = parametros(p);
  const auto colunas = colunasGravadas(k);
  const std::string tabela = db::quoteIdentifier(k.tabela);
  if (inserindo) {
    // The registration date is set here and is absent from the update, so later changes keep it.
    std::string nomes = "Controle, DataCadastro", valores = ":pControle, CURDATE()";
    for (const auto& col : colunas) {
      nomes += ", " + col;
      valores += ", :p" + col;
    }
    // The tests run from left to right, so stoll sees at most ten digits and cannot overflow.
    // "2147483648" has ten digits and is refused by the last one, before the statement is sent.
    if (!p.controle.empty() &&
        (p.controle.size() > 10 || p.controle.find_first_not_of("0123456789") != std::string::npos ||
         std::stoll(p.controle) > 2147483647LL))
      throw db::Error("Out of range value for column 'Controle'");
    // NULL leaves the numbering to the database, and the number is then taken from lastInsertId.
    v.set("pControle", p.controle.empty() ? db::Param(nullptr) : db::Param(std::stoll(p.controle)));
    const auto r = c.execute("insert into " + tabela + " ( " + nomes + ") values ( " + valores + ")", v);
    return p.controle.empty() ? static_cast<std::int64_t>(r.lastInsertId) : std::stoll(p.controle);
  }
  std::string sets;
  // Gives "CpfCnpj = :pCpfCnpj, RgInscEst = :pRgInscEst" and so on; the record's own number uses
  // the separate marker :pC.
  for (const auto& col : colunas) sets += (sets.empty() ? "" : ", ") + col + " = :p" + col;
  v.set("pC", controle);
  acesso::ExigeLinhaAlterada(c.execute("update " + tabela + " set " + sets + " where Controle = :pC", v));
  return controle;
}

std::optional<Pessoa> LePessoa(db::Connection& c, const Cadastro& k, std::int64_t controle) {
  // Reads the whole row because the tables differ in their optional columns.
  const auto r = c.query("SELECT * FROM " + db::quoteIdentifier(k.tabela) + " WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  Pessoa p;
  p.controle = l["Controle"].asString();
  p.cpfCnpj = l["CpfCnpj"].asString();
  p.rgInscEst = l["RgInscEst"].asString();
  p.nome = l["Nome"].asString();
  p.nomeFantasia = l["NomeFantasia"].asString();
  p.sexo = l["Sexo"].asString();
  p.cep = l["Cep"].asString();
  p.endereco = l["Endereco"].asString();
  p.numero = l["Numero"].asString();
  p.complemento = l["Complemento"].asString();
  p.bairro = l["Bairro"].asString();
  p.cidade = l["Cidade"].asString();
  p.estado = l["Estado"].asString();
  p.codigoMunicipio = l["CodigoMunicipio"].asString();
  p.email = l["Email"].asString();
  p.email2 = l["Email2"].asString();
  p.site = l["Site"].asString();
  p.telefone = l["Telefone"].asString();
  p.telefone2 = l["Telefone2"].asString();
  p.celular = l["Celular"].asString();
  p.celular2 = l["Celular2"].asString();
  p.idRadio = l["IDRadio"].asString();
  p.obs = l["Obs"].asString();
  p.nascimento = l["DataNascimento"].isNull() ? DataVazia() : l["DataNascimento"].asDate();
  // Anything but "N" counts as active, NULL included.
  p.ativo = l["Ativo"].asString() != "N";
  // A table without the Usuario column gives the same -1 as an unlinked person.
  p.usuario = !l.has("Usuario") || l["Usuario"].isNull() ? -1 : static_cast<int>(l["Usuario"].asInt());
  // Without a schedule in the description, the field keeps its initial value and the column is not
  // touched.
  if (k.escala) p.escala = l["Escala"].isNull() ? -1 : static_cast<int>(l["Escala"].asInt());
  return p;
}

// The position chosen here is the index ColunasBusca expects, so the two lists must keep the same
// order.
const std::vector<std::string>& CamposBusca() {
  static const std::vector<std::string> c{"Todos Pesquisáveis",  "Controle",           "Nome - Razão Social",
                                          "Apelido - Fantasia",  "CPF - CNPJ",         "RG - Insc. Estadual",
                                          "Todos os Telefones"};
  return c;
}

const std::vector<std::string>& ColunasBusca(int campo) {
  static const std::vector<std::vector<std::string>> colunas{
      {"Nome", "Controle", "NomeFantasia", "CpfCnpj", "RgInscEst", "Telefone", "Telefone2", "Celular", "Celular2"},
      {"Controle"},
      {"Nome"},
      {"NomeFantasia"},
      {"CpfCnpj"},
      {"RgInscEst"},
      {"Telefone", "Telefone2", "Celular", "Celular2"}};
  // An index outside 0 to 6 falls back to the first entry, which searches all the listed columns.
  return colunas.at(campo >= 0 && campo < static_cast<int>(colunas.size()) ? static_cast<std::size_t>(campo) : 0);
}

// Returns the SQL and fills `p` with the parameters it names, so both have to be used together.
// One of three conditions is chosen by f.modo: birthday range, activity in a period, or text
// search.
std::string ConsultaLista(const Cadastro& k, const Filtro& f, db::Params& p) {
  const std::string tabela = db::quoteIdentifier(k.tabela);
  std::string filtros;
  // An unknown letter adds no filter and the list then shows all genders; the person type below
  // works alike.
  if (f.genero == 'M' || f.genero == 'F' || f.genero == 'O') {
    filtros += " AND Sexo = :pSexo";
    p.set("pSexo", std::string(1, f.genero));
  }
  if (f.pessoa == 'F' || f.pessoa == 'J') {
    filtros += " AND Pessoa = :pPessoa";
    p.set("pPessoa", std::string(1, f.pessoa));
  }
  std::string condicao, ordem = "Nome";
  if (f.modo == 1) {
    // Month before day and two digits for both make the text order equal the calendar order: 9
    // March becomes "03-09" and sorts before "12-20". The birth year plays no part.
    auto md = [](int mes, int dia) { return lib::CompletaZeros2(std::to_string(mes)) + "-" +
                                             lib::CompletaZeros2(std::to_string(dia)); };
    // For 20/12 to 10/01 these are "12-20" and "01-10"; the start is the larger, so the condition
    // joins the two ends with OR. For 01/03 to 31/03 a plain BETWEEN serves.
    const std::string ini = md(f.mesI, f.diaI), fim = md(f.mesF, f.diaF);
    p.set("pMDI", ini);
    p.set("pMDF", fim);
    // A range that crosses the year end (20/12 to 10/01) takes both ends of the year.
    condicao = ini <= fim ? "(DATE_FORMAT(DataNascimento, '%m-%d') BETWEEN :pMDI AND :pMDF)"
                          : "(DATE_FORMAT(DataNascimento, '%m-%d') >= :pMDI OR DATE_FORMAT(DataNascimento, '%m-%d') <= :pMDF)";
    condicao += filtros;
  } else if (f.modo == 2 && !k.metas.empty()) {
    p.set("pDI", f.inicio);
    p.set("pDF", f.fim);
    condicao = k.metas == "venda"
                   ? "Controle IN (SELECT Vendedor FROM tvenda WHERE Vendedor IS NOT NULL AND Data BETWEEN :pDI AND :pDF)"
                   : "Controle IN (SELECT Mecanico FROM titemvenda WHERE Mecanico IS NOT NULL AND Data BETWEEN :pDI AND "
                     ":pDF)";
  } else {
    const auto& cols = ColunasBusca(f.campo);
    p.set("pT", lib::PadraoContem(f.texto));
    std::string termos;
    for (const auto& col : cols) termos += (termos.empty() ? "" : " OR ") + col + " LIKE :pT";
    // AND binds tighter than OR, so without the parentheses the filters would apply to the last
    // term alone.
    condicao = "(" + termos + ")" + filtros;
    // The first searched column also orders the result, so a search by CPF comes sorted by CPF.
    ordem = cols.front();
  }
  if (f.somenteUsuario) {
    // The outer parentheses keep the restriction valid for the whole condition. If several records
    // are linked to the user, the one with the lowest number is shown.
    condicao = "(" + condicao + ") AND Controle = (SELECT u.Controle FROM " + tabela +
               " u WHERE u.Usuario = :pUsuarioLogado ORDER BY u.Controle LIMIT 1)";
    p.set("pUsuarioLogado", std::int64_t{*f.somenteUsuario});
  }
  return "Select Controle,Nome,NomeFantasia,CpfCnpj,RgInscEst,Telefone,Telefone2,Celular,Celular2,Pessoa,"
         "DataCadastro,Ativo" +
         std::string(k.temUsuario ? ",Usuario" : "") + " From " + tabela + " WHERE " + condicao + " ORDER BY " + ordem;
}

db::Result Lista(db::Connection& c, const Cadastro& k, const Filtro& f) {
  db::Params p;
  // A separate statement, because `p` must be filled before it is passed to the query.
  const std::string sql = ConsultaLista(k, f, p);
  return c.query(sql, p);
}

// Lists active users that no other person of this registry holds. The user given as `proprio`
// stays in the list, so an edited record still offers its current link.
db::Result UsuariosLivres(db::Connection& c, const Cadastro& k, int proprio) {
  // The inner IS NOT NULL is needed: a single NULL in the set would make NOT IN true for no user,
  // and the list would be empty.
  return c.query("SELECT Controle, Nome FROM tusuario WHERE Ativo IS NULL AND Controle NOT IN (SELECT Usuario FROM " +
                     db::quoteIdentifier(k.tabela) +
                     " WHERE Usuario IS NOT NULL AND Usuario <> :pP) ORDER BY Nome",
                 {{"pP", std::int64_t{proprio}}});
}

// True as soon as one table refers to the record.
bool EmUso(db::Connection& c, const Cadastro& k, std::int64_t controle) {
  return !acesso::TabelasQueReferem(c, k.tabela, controle).empty();
}

// The commit is reached when ApagaSemReferencias returns normally; an exception from it leaves the
// transaction uncommitted.
void ExcluiPessoa(db::Connection& c, const Cadastro& k, std::int64_t controle) {
  db::Transaction t(c);
  acesso::ApagaSemReferencias(c, k.tabela, controle, k.recusaExclusao);
  t.commit();
}

}  // namespace equipe
