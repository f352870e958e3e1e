/*
 * Loads, validates and saves the company record together with its mail, modem, certificate and SAT
 * settings. LeCadastroEmpresa and GravaCadastroEmpresa mirror each other: empty texts are stored
 * as NULL, missing dates as a fixed zero date, and passwords, the activation code and the
 * certificate file in sealed form. The validators return the first objection with the field it
 * belongs to, and they are not called by the save, so a caller has to run them beforehand. A save
 * checks the certificate first, then updates the tables in one transaction, and writes the logo
 * files only after the commit.
 */
#include "company/Empresa.h"

#include <cstdio>
#include <fstream>

#include "company/TabelasEmpresa.h"
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/ssl/RUDaDFeSSL.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/secrets/secrets.h"

namespace empresa {
namespace {

// Stands for "no date" in the database: data() writes it for an empty date and dataLida() turns it
// back into one. Both sides must use the same value, or an empty birth date would show up as a day
// in 1899.
const rtl::Date kDataZero{1899, 12, 30};

db::Param texto(const std::string& v) { return v.empty() ? db::Param(nullptr) : db::Param(v); }
db::Param data(const rtl::Date& d) { return d.isNull() ? db::Param(kDataZero) : db::Param(d); }
db::Param blob(const std::string& v) {
  return v.empty() ? db::Param(nullptr) : db::Param(v);
}
// The counterpart of AbreSegredo. An empty secret is stored as NULL and not sealed, so it reads
// back as empty.
db::Param segredo(const std::string& v) { return v.empty() ? db::Param(nullptr) : db::Param(secrets::seal(v)); }
rtl::Date dataLida(const db::Field& v) {
  if (v.isNull()) return {};
  const auto d = v.asDate();
  return d == kDataZero ? rtl::Date{} : d;
}
std::string digitos(const std::string& s) { return lib::RemoveMascara(s); }

// Tells whether a different company already holds the value; the record's own row is excluded by
// its key, so saving it unchanged raises no conflict. The column name is joined into the SQL
// because it cannot be a bound parameter, so pass only fixed names, as the callers here do. The
// value itself is bound.
bool existeOutra(db::Connection& c, const char* coluna, const std::string& valor, std::int64_t controle) {
  const std::string sql =
      std::string("SELECT 1 FROM tempresa WHERE ") + coluna + " = :pV AND Controle <> :pC LIMIT 1";
  return !c.query(sql, {{"pV", valor}, {"pC", controle}}).empty();
}

// The digit count decides the kind: 11 is checked as CPF, 14 as CNPJ, any other count is refused.
// An empty number passes, since the document is optional.
std::optional<Recusa> checaCpfCnpj(const DadosEmpresa& d) {
  const std::string n = digitos(d.cnpj);
  if (n.size() == 11 && !lib::ValidaCPF(n)) return Recusa{"CPF inválido, tente novamente.", "EditCpfCnpj"};
  if (n.size() == 14 && !lib::ValidaCNPJ(n)) return Recusa{"CNPJ inválido, tente novamente.", "EditCpfCnpj"};
  if (!n.empty() && n.size() != 11 && n.size() != 14)
    return Recusa{"CPF ou CNPJ inválido, tente novamente.", "EditCpfCnpj"};
  return std::nullopt;
}

std::optional<Recusa> checaDuplicadoCnpj(db::Connection& c, const DadosEmpresa& d) {
  // Compared without the mask because GravaCadastroEmpresa stores the number that way; a masked
  // value would not match an existing row.
  const std::string n = digitos(d.cnpj);
  if (!n.empty() && existeOutra(c, "CNPJ", n, d.controle))
    return Recusa{"Já existe uma Empresa cadastrada com este CPF ou CNPJ.", "EditCpfCnpj"};
  return std::nullopt;
}

std::optional<Recusa> checaIE(db::Connection& c, const DadosEmpresa& d) {
  // "ISENTO" may be shared by many companies, so it is left out of the duplicate search, as is an
  // empty value.
  if (!d.ie.empty() && d.ie != "ISENTO" && existeOutra(c, "IE", d.ie, d.controle))
    return Recusa{"Já existe uma Empresa cadastrada com este RG ou Insc. Estadual.", "EditRgInscEst"};
  return std::nullopt;
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. "São" has 4
// bytes, of which A3 is a continuation, so the result is 3. With size(), accented names would
// reach the length limits too early.
std::size_t caracteres(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
  return n;
}

std::optional<Recusa> checaNome(db::Connection& c, const DadosEmpresa& d) {
  if (d.razaoSocial.empty()) return Recusa{"O Nome tem que ser preenchido.", "EditNome"};
  const auto n = caracteres(d.razaoSocial);
  if (n < 3 || n > 80) return Recusa{"Nome ou Razão Social deve conter entre 3 e 80 digitos.", "EditNome"};
  if (existeOutra(c, "EmpresaRazaoSocial", d.razaoSocial, d.controle))
    return Recusa{"Já existe uma Empresa cadastrada exatamente com este Nome ou Razão Social.", "EditNome"};
  return std::nullopt;
}

void gravaLogo(const std::filesystem::path& pasta, const std::string& base, const std::string& jpeg) {
  // The error-code form of remove does not throw when there is no file to delete, the normal case
  // for a company without a logo.
  std::error_code ec;
  if (jpeg.empty()) {
    std::filesystem::remove(pasta / (base + ".jpg"), ec);
    std::filesystem::remove(pasta / (base + ".bmp"), ec);
    return;
  }
  std::ofstream f(pasta / (base + ".jpg"), std::ios::binary | std::ios::trunc);
  f.write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
}

}  // namespace

// Text that is not sealed is returned as it is, so plain values in the table remain readable. A
// sealed value that cannot be opened becomes an empty string, which callers cannot tell from a
// secret that was never set.
std::string AbreSegredo(const std::string& armazenado) {
  if (!secrets::isSealed(armazenado)) return armazenado;
  return secrets::open(armazenado).value_or("");
}

// Returns nothing only when the company row is missing. The other four tables are read without a
// company key, one row each, and an absent row leaves that part at its defaults.
std::optional<CadastroEmpresa> LeCadastroEmpresa(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT * FROM tempresa WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  const auto& e = r[0];
  CadastroEmpresa cad;
  auto& d = cad.empresa;
  d.controle = controle;
  d.cnpj = e["CNPJ"].asString();
  d.ie = e["IE"].asString();
  d.razaoSocial = e["EmpresaRazaoSocial"].asString();
  d.fantasia = e["Empresa"].asString();
  d.im = e["IM"].asString();
  d.cnae = e["CNAE"].asString();
  d.dataNascimento = dataLida(e["DataNascimento"]);
  d.cep = e["Cep"].asString();
  d.rua = e["Rua"].asString();
  d.numero = e["Numero"].asString();
  d.complemento = e["Complemento"].asString();
  d.bairro = e["Bairro"].asString();
  d.cidade = e["Cidade"].asString();
  d.estado = e["Estado"].asString();
  d.codigoMunicipio = e["CodigoMunicipio"].asString();
  d.dataAdesaoSN = dataLida(e["DataAdesaoSN"]);
  d.email = e["Email"].asString();
  d.email2 = e["Email2"].asString();
  d.site = e["Site"].asString();
  d.telefone = e["Telefone"].asString();
  d.fax = e["Fax"].asString();
  d.celular = e["Celular"].asString();
  d.celular2 = e["Celular2"].asString();
  d.idRadio = e["IDRadio"].asString();
  d.regimeTributario = e["RegimeTributario"].asString();
  d.cfopRef = e["CFOPref"].asString();
  d.cfopRef1 = e["CFOPref1"].asString();
  d.csosnRef = e["CSOSNref"].asString();
  d.cfopSt = e["CFOPst"].asString();
  d.cfopSt1 = e["CFOPst1"].asString();
  d.csosnSt = e["CSOSNst"].asString();
  d.logotipo = e["Logotipo"].asString();
  d.logotipoEstendido = e["LogotipoEstendido"].asString();
  // Only "N" means inactive; NULL counts as active, and the save writes NULL for an active
  // company.
  d.ativo = e["Ativo"].asString() != "N";
  d.dataCadastro = e["DataCadastro"].isNull() ? rtl::Date{} : e["DataCadastro"].asDate();

  if (auto m = c.query("SELECT * FROM tconfigemail LIMIT 1"); !m.empty()) {
    cad.email.host = m[0]["Host"].asString();
    cad.email.usuario = m[0]["Usuario"].asString();
    cad.email.senha = AbreSegredo(m[0]["Senha"].asString());
    cad.email.usar = m[0]["Usar"].asString();
    cad.email.porta = m[0]["Porta"].asString();
    cad.email.padrao = m[0]["Padrao"].asString() == "S";
  }
  if (auto m = c.query("SELECT * FROM tmodem LIMIT 1"); !m.empty()) {
    // NULL becomes -1, meaning no choice, and the save turns any negative number back into NULL.
    cad.modem.modelo = m[0]["Modelo"].isNull() ? -1 : static_cast<int>(m[0]["Modelo"].asInt());
    cad.modem.porta = m[0]["Porta"].asString();
    cad.modem.baud = m[0]["Baud"].asString();
    cad.modem.cmd = m[0]["Cmd"].isNull() ? -1 : static_cast<int>(m[0]["Cmd"].asInt());
  }
  if (auto s = c.query("SELECT * FROM tsat LIMIT 1"); !s.empty()) {
    cad.sat.assSwHouse = s[0]["AssSwHouse"].asString();
    cad.sat.codigoAtivacao = AbreSegredo(s[0]["CodigoAtivacao"].asString());
    cad.sat.nomeDll = s[0]["NomeDll"].asString();
    cad.sat.versao = s[0]["Versao"].asString();
    cad.sat.modelo = s[0]["Modelo"].asString();
    cad.sat.numSerieRPS = s[0]["NumSerieRPS"].asString();
  }
  if (auto k = c.query("SELECT * FROM tcertificadodigital LIMIT 1"); !k.empty()) {
    const std::string m = k[0]["Modelo"].asString();
    // Anything but "A1" or "A3", NULL included, is read as "Nenhum". Saving a record loaded that
    // way clears the certificate row.
    cad.certificado.modelo = (m == "A1" || m == "A3") ? m : "Nenhum";
    cad.certificado.nome = k[0]["Nome"].asString();
    cad.certificado.senha = AbreSegredo(k[0]["Senha"].asString());
    cad.certificado.numeroSerie = k[0]["NumeroSerie"].asString();
    cad.certificado.arquivo = AbreSegredo(k[0]["Arquivo"].asString());
    cad.certificado.validade = k[0]["DataValidade"].isNull() ? rtl::Date{} : k[0]["DataValidade"].asDate();
  } else {
    cad.certificado.modelo = "Nenhum";
  }
  return cad;
}

// Checks a single field by its name, with the same helpers ValidaEmpresa relies on. A name without
// rules here is accepted, so a new rule needs its own branch.
std::optional<Recusa> ValidaCampoEmpresa(db::Connection& c, const DadosEmpresa& d, const std::string& campo) {
  if (campo == "EditCpfCnpj") {
    if (auto r = checaCpfCnpj(d)) return r;
    return checaDuplicadoCnpj(c, d);
  }
  if (campo == "EditRgInscEst") return checaIE(c, d);
  if (campo == "EditNome") return checaNome(c, d);
  return std::nullopt;
}

// Stops at the first objection, so the order sets which message the user sees: empty name,
// document, state registration, lengths, and the duplicate name last. Length limits count
// characters, not bytes.
std::optional<Recusa> ValidaEmpresa(db::Connection& c, const DadosEmpresa& d) {
  if (d.razaoSocial.empty()) return Recusa{"O Nome tem que ser preenchido.", "EditNome"};
  if (auto r = checaCpfCnpj(d)) return r;
  if (auto r = checaDuplicadoCnpj(c, d)) return r;
  if (auto r = checaIE(c, d)) return r;
  const auto n = caracteres(d.razaoSocial);
  if (n < 3 || n > 80) return Recusa{"Nome ou Razão Social deve conter entre 3 e 80 digitos.", "EditNome"};
  if (caracteres(d.complemento) > 30) return Recusa{"Complemento deve ter no maximo 30 digitos.", "EditCompl"};
  if (existeOutra(c, "EmpresaRazaoSocial", d.razaoSocial, d.controle))
    return Recusa{"Já existe uma Empresa cadastrada exatamente com este Nome ou Razão Social.", "EditNome"};
  return std::nullopt;
}

// Opens the certificate with its password just to learn the expiry date; an empty file, or one
// that cannot be loaded, throws std::runtime_error. The content and password have to be set before
// CarregarCertificado is called.
rtl::Date ValidadeCertificadoA1(const std::string& pfx, const std::string& senha, const std::string& uf) {
  if (pfx.empty()) throw std::runtime_error("Arquivo do certificado não informado.");
  fiscal::TDFeSSL ssl;
  ssl.setSSLCryptLib(fiscal::cryOpenSSL);
  ssl.setDadosPFX(pfx);
  ssl.setSenha(senha);
  try {
    ssl.CarregarCertificado();
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  }
  // The expiry is converted from UTC to the state's local time before the day is taken. An expiry
  // at 01:30 UTC on the 10th is 22:30 on the 9th in São Paulo, so the date is the 9th.
  return fiscal::DataHoraUTCNaUF(ssl.CertDataVenc(), uf).date;
}

rtl::Date ValidadeCertificadoA3(const std::string& numeroSerie, const std::string& uf) {
  fiscal::TDFeSSL ssl;
  ssl.setSSLCryptLib(fiscal::cryOpenSSL);
  try {
    // An unreadable store is not an error here: it gives an empty date, just as a serial number
    // that is not listed does. The save then records the expiry as unknown instead of refusing the
    // certificate.
    ssl.LerCertificadosStore();
  } catch (const std::exception&) {
    return {};
  }
  for (const auto& c : ssl.ListaCertificados())
    if (c.NumeroSerie == numeroSerie) return fiscal::DataHoraUTCNaUF(c.DataVenc, uf).date;
  return {};
}

void GravaCadastroEmpresa(db::Connection& c, const CadastroEmpresa& cad, const rtl::Date& hoje,
                          const std::filesystem::path& pasta) {
  const auto& d = cad.empresa;
  // The certificate is read before anything is written, so a bad file or password
  // leaves every row as it was.
  rtl::Date validade;
  if (cad.certificado.modelo == "A1") {
    try {
      validade = ValidadeCertificadoA1(cad.certificado.arquivo, cad.certificado.senha, d.estado);
    } catch (const std::exception& e) {
      throw FalhaGravacao("atualizar cadastro do certificado digital", e.what());
    }
  } else if (cad.certificado.modelo == "A3") {
    if (cad.certificado.numeroSerie.empty())
      throw FalhaGravacao("atualizar cadastro do certificado digital", "Número de série do certificado A3 não informado.");
    validade = ValidadeCertificadoA3(cad.certificado.numeroSerie, d.estado);
  }
  // The expiry day itself is still accepted: with today the 10th, a certificate ending on the 10th
  // passes and one ending on the 9th is refused. An empty date, as from an absent A3 token, skips
  // the test.
  if (!validade.isNull() && validade < hoje) {
    char venc[16];
    std::snprintf(venc, sizeof venc, "%02d/%02d/%04d", validade.day, validade.month, validade.year);
    throw FalhaGravacao("atualizar cadastro do certificado digital",
                        std::string("O certificado digital venceu em ") + venc + ".");
  }

  // Names the step in progress. It is changed before each group of updates so that the handler at
  // the end can say which one failed; a new update needs its own text here.
  const char* passo = "atualizar cadastro dos Dados de sua Empresa";
  try {
    db::Transaction t(c);
    // The updates below change existing rows and create none, so this call has to come before
    // them.
    GaranteLinhasEmpresa(c);
    // FOR UPDATE locks the company row until the transaction ends, so another save of the same
    // company waits. Without the check for an empty result, the update would match no row and
    // appear to succeed.
    const auto linha = c.query("SELECT DataCadastro FROM tempresa WHERE Controle = :pC FOR UPDATE",
                               {{"pC", d.controle}});
    if (linha.empty()) throw std::runtime_error("O Registro que você selecionou não existe no Banco de Dados.");
    // The stored registration date is kept, and today's is used only when there is none. The
    // dataCadastro in the record passed in is not consulted.
    const rtl::Date cadastro = linha[0]["DataCadastro"].isNull() ? hoje : linha[0]["DataCadastro"].asDate();
    const std::string cnpj = digitos(d.cnpj);
    db::Params p;
    p.set("pCNPJ", texto(cnpj)).set("pIE", texto(d.ie)).set("pEmpresaRazaoSocial", texto(d.razaoSocial));
    p.set("pEmpresa", texto(d.fantasia)).set("pIM", texto(d.im)).set("pCNAE", texto(d.cnae));
    p.set("pDataNascimento", data(d.dataNascimento)).set("pCep", texto(digitos(d.cep))).set("pRua", texto(d.rua));
    p.set("pNumero", texto(d.numero)).set("pComplemento", texto(d.complemento)).set("pBairro", texto(d.bairro));
    p.set("pCidade", texto(d.cidade)).set("pEstado", texto(d.estado));
    p.set("pCodigoMunicipio", texto(d.codigoMunicipio)).set("pDataAdesaoSN", data(d.dataAdesaoSN));
    p.set("pEmail", texto(d.email)).set("pEmail2", texto(d.email2)).set("pSite", texto(d.site));
    p.set("pTelefone", texto(digitos(d.telefone))).set("pFax", texto(digitos(d.fax)));
    p.set("pCelular", texto(digitos(d.celular))).set("pCelular2", texto(digitos(d.celular2)));
    p.set("pIDRadio", texto(d.idRadio)).set("pLogotipo", blob(d.logotipo));
    // The person type follows from the length of the number: 11 digits give "F", 14 give "J", and
    // anything else NULL.
    p.set("pPessoa", cnpj.size() == 11 ? db::Param(std::string("F"))
                     : cnpj.size() == 14 ? db::Param(std::string("J"))
                                         : db::Param(nullptr));
    p.set("pDataCadastro", cadastro).set("pRegimeTributario", texto(d.regimeTributario));
    p.set("pCFOPref", texto(d.cfopRef)).set("pCFOPref1", texto(d.cfopRef1)).set("pCSOSNref", texto(d.csosnRef));
    p.set("pCFOPst", texto(d.cfopSt)).set("pCFOPst1", texto(d.cfopSt1)).set("pCSOSNst", texto(d.csosnSt));
    p.set("pLogotipoEstendido", blob(d.logotipoEstendido));
    p.set("pAtivo", d.ativo ? db::Param(nullptr) : db::Param(std::string("N"))).set("pC", d.controle);
    c.execute(
        "update tempresa set CNPJ = :pCNPJ, IE = :pIE, EmpresaRazaoSocial = :pEmpresaRazaoSocial, Empresa = :pEmpresa, "
        "IM = :pIM, CNAE = :pCNAE, DataNascimento = :pDataNascimento, Cep = :pCep, Rua = :pRua, Numero = :pNumero, "
        "Complemento = :pComplemento, Bairro = :pBairro, Cidade = :pCidade, Estado = :pEstado, "
        "CodigoMunicipio = :pCodigoMunicipio, DataAdesaoSN = :pDataAdesaoSN, Email = :pEmail, Email2 = :pEmail2, "
        "Site = :pSite, Telefone = :pTelefone, Fax = :pFax, Celular = :pCelular, Celular2 = :pCelular2, "
        "IDRadio = :pIDRadio, Logotipo = :pLogotipo, Pessoa = :pPessoa, DataCadastro = :pDataCadastro, "
        "RegimeTributario = :pRegimeTributario, CFOPref = :pCFOPref, CFOPref1 = :pCFOPref1, CSOSNref = :pCSOSNref, "
        "CFOPst = :pCFOPst, CFOPst1 = :pCFOPst1, CSOSNst = :pCSOSNst, LogotipoEstendido = :pLogotipoEstendido, "
        "Ativo = :pAtivo where Controle = :pC",
        p);

    passo = "atualizar cadastro dos Dados do SMTP";
    const auto& m = cad.email;
    // There is no WHERE, because the mail settings are one row for the installation; the modem,
    // certificate and SAT updates work the same way. An empty password overwrites the stored one
    // with NULL, so the caller must pass back the password it loaded.
    c.execute(
        "update tconfigemail set Host = :pHost, Usuario = :pUsuario, Senha = :pSenha, Usar = :pUsar, Porta = :pPorta, "
        "Padrao = :pPadrao",
        {{"pHost", texto(m.host)}, {"pUsuario", texto(m.usuario)}, {"pSenha", segredo(m.senha)},
         {"pUsar", texto(m.usar)}, {"pPorta", texto(m.porta)}, {"pPadrao", std::string(m.padrao ? "S" : "N")}});

    passo = "atualizar cadastro dos Dados do Modem SMS";
    const auto& md = cad.modem;
    auto numero = [](int v) { return v < 0 ? db::Param(nullptr) : db::Param(std::int64_t{v}); };
    c.execute("update tmodem set Modelo = :pModelo, Porta = :pPorta, Baud = :pBaud, Cmd = :pCmd",
              {{"pModelo", numero(md.modelo)}, {"pPorta", texto(md.porta)}, {"pBaud", texto(md.baud)},
               {"pCmd", numero(md.cmd)}});

    passo = "atualizar cadastro do certificado digital";
    const auto& k = cad.certificado;
    // Each model clears the columns that belong to the other, so no mixture remains in the row. A
    // model other than "A1", "A3" or "Nenhum" leaves the row untouched.
    if (k.modelo == "A1") {
      c.execute(
          "update tcertificadodigital set Modelo = :pModelo, Nome = :pNome, Senha = :pSenha, NumeroSerie = NULL, "
          "Arquivo = :pArquivo, DataValidade = :pDataValidade",
          {{"pModelo", std::string("A1")}, {"pNome", texto(k.nome.substr(0, 80))}, {"pSenha", segredo(k.senha)},
           {"pArquivo", segredo(k.arquivo)}, {"pDataValidade", validade.isNull() ? db::Param(nullptr) : db::Param(validade)}});
    } else if (k.modelo == "A3") {
      // The A1 file and its password are not kept beside an A3 certificate. The expiry
      // comes from the token when it is present (unknown otherwise).
      c.execute(
          "update tcertificadodigital set Modelo = 'A3', NumeroSerie = :pNumeroSerie, Nome = NULL, Senha = NULL, "
          "Arquivo = NULL, DataValidade = :pDataValidade",
          {{"pNumeroSerie", k.numeroSerie},
           {"pDataValidade", validade.isNull() ? db::Param(nullptr) : db::Param(validade)}});
    } else if (k.modelo == "Nenhum") {
      // Choosing no certificate also erases the stored file and password.
      c.execute(
          "update tcertificadodigital set Modelo = NULL, Nome = NULL, Senha = NULL, NumeroSerie = NULL, "
          "Arquivo = NULL, DataValidade = NULL");
    }

    passo = "atualizar cadastro dos Dados do SAT";
    const auto& s = cad.sat;
    std::string rps = s.numSerieRPS;
    // Short serial numbers are filled with zeros to five places: "12" becomes "00012". An empty
    // one stays empty and is stored as NULL, and longer ones are kept whole.
    if (!rps.empty() && rps.size() < 5) rps = std::string(5 - rps.size(), '0') + rps;
    c.execute(
        "update tsat set AssSwHouse = :pAssSwHouse, CodigoAtivacao = :pCodigoAtivacao, NomeDll = :pNomeDll, "
        "Versao = :pVersao, Modelo = :pModelo, NumSerieRPS = :pNumSerieRPS",
        {{"pAssSwHouse", texto(s.assSwHouse)}, {"pCodigoAtivacao", segredo(s.codigoAtivacao)},
         {"pNomeDll", texto(s.nomeDll)}, {"pVersao", texto(s.versao)}, {"pModelo", texto(s.modelo)},
         {"pNumSerieRPS", texto(rps)}});
    t.commit();
  } catch (const FalhaGravacao&) {
    // Passed on unchanged, so an error that already names its step is not wrapped in a second one.
    throw;
  } catch (const std::exception& e) {
    throw FalhaGravacao(passo, e.what());
  }
  std::error_code ec;
  // The files come after the commit because a rollback could not undo them. An empty or missing
  // folder is skipped, and a failure while writing is swallowed, since the database already holds
  // both logos and the save has succeeded.
  if (!pasta.empty() && std::filesystem::is_directory(pasta, ec)) {
    try {
      gravaLogo(pasta, "logovelumarinto", d.logotipo);
      gravaLogo(pasta, "logovelumarintoestendido", d.logotipoEstendido);
    } catch (...) {
    }
  }
}

// Finds only a certificate stored with its file and name. Saving an A3 certificate or "Nenhum"
// sets both columns to NULL, so those cases return nothing. The file and password come back
// opened, and either may be empty if it could not be unsealed.
std::optional<CertificadoA1> CertificadoArmazenado(db::Connection& c) {
  const auto r = c.query(
      "Select Nome,Senha,Arquivo From tcertificadodigital Where Arquivo is not null and Nome is not null LIMIT 1");
  if (r.empty()) return std::nullopt;
  return CertificadoA1{r[0]["Nome"].asString(), AbreSegredo(r[0]["Arquivo"].asString()),
                       AbreSegredo(r[0]["Senha"].asString())};
}

}  // namespace empresa
