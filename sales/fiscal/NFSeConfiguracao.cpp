#include "sales/fiscal/NFSeConfiguracao.h"

#include <stdexcept>

#include "lib/CertificadoFiscal.h"
#include "nfse/RUDaNFSeX.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"

namespace vendas::fiscal {

namespace {

constexpr const char* kAcao = "configurar NFS-e (X).";
constexpr const char* kSemCertificado = "Certificado digital não cadastrado no sistema.";

// The value of `nomes` whose name is the column's text; nothing when none is.
template <typename T, std::size_t N>
std::optional<T> porNome(const std::string& texto, const char* const (&nomes)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (texto == nomes[i]) return static_cast<T>(i);
  return std::nullopt;
}

// A stored secret: sealed with the installation key, or a legacy clear value.
std::string segredo(const std::string& armazenado) {
  if (armazenado.empty() || !secrets::isSealed(armazenado)) return armazenado;
  const auto aberto = secrets::open(armazenado);
  if (!aberto) throw std::runtime_error(secrets::missingKeyMessage());
  return *aberto;
}

std::string pasta(const std::filesystem::path& p) { return p.string(); }

}  // namespace

std::string MensagemNFSe(const std::string& acao, const std::string& erro) {
  return "Ação: Tentativa de " + acao + "\r\rErro: " + erro + "\r\r" + ui::kSupportSolution;
}

ResultadoNFSe ConfiguraNFSeX(db::Connection& c, nfse::TRUDaNFSeX& n, const OpcoesNFSe& o) {
  try {
    auto s = c.query(
        "SELECT ConsultaLoteAposEnvio, WebUser, WebSenha, ObrigCertDig, Ambiente, SSLType FROM tnfse ORDER BY "
        "Controle LIMIT 1");
    if (s.empty()) throw std::runtime_error("As configurações de NFS-e não foram localizadas.");
    const auto& t = s[0];
    n.LerCidades();
    auto e = c.query("SELECT CodigoMunicipio, CNPJ, IM, EmpresaRazaoSocial, Estado FROM tempresa ORDER BY Controle LIMIT 1");
    if (e.empty()) throw std::runtime_error("Os dados da empresa não foram localizados.");
    const auto& emp = e[0];
    auto& cfg = n.Configuracoes();

    auto& arq = cfg.Arquivos();
    const auto raiz = o.instalacao / "NFS-e";
    arq.AdicionarLiteral = true;
    arq.EmissaoPathNFSe = true;
    arq.setSepararPorMes(true);
    arq.SepararPorCNPJ = false;
    arq.PathGer = pasta(raiz);
    arq.setPathSchemas(pasta(raiz / "SchemasX") + "/");
    arq.NomeLongoNFSe = true;
    const std::string gerados = arq.GetPathGer();
    arq.PathCan = gerados;
    arq.setPathSalvar(gerados);
    arq.Salvar = true;

    auto& geral = cfg.Geral();
    geral.Salvar = true;
    // The municipality chooses the provider; a municipality the installation cannot serve
    // stops here rather than at the first request.
    geral.setCodigoMunicipio(static_cast<int>(rtl::StrToInt64Def(emp["CodigoMunicipio"].asString(), 0)));
    if (!n.Provider())
      throw std::runtime_error("CodIBGE/Município: [" + emp["CodigoMunicipio"].asString() +
                               "] não tem provedor de NFS-e disponível nesta versão.");
    geral.ConsultaLoteAposEnvio = t["ConsultaLoteAposEnvio"].asString() == "SIM";
    auto& emit = geral.Emitente;
    emit.CNPJ = emp["CNPJ"].asString();
    emit.InscMun = emp["IM"].asString();
    emit.RazSocial = emp["EmpresaRazaoSocial"].asString();
    // The user also serves as access and authorisation key; an empty one leaves no
    // credentials of an earlier set-up behind.
    const std::string usuario = t["WebUser"].asString();
    emit.WSUser = usuario;
    emit.WSChaveAcesso = usuario;
    emit.WSChaveAutoriz = usuario;
    emit.WSSenha = usuario.empty() ? std::string() : segredo(t["WebSenha"].asString());
    // Municipalities whose generation and cancellation requests go unsigned say so in
    // their entry of the municipality table.
    auto* prov = n.Provider();
    if (prov->ConfigGeral().Params.TemParametro("NaoAssinarGerarCancelar")) {
      prov->ConfigAssinar().RpsGerarNFSe = false;
      prov->ConfigAssinar().CancelarNFSe = false;
    }

    auto& ws = cfg.WebServices();
    ws.Salvar = true;
    ws.Ambiente = t["Ambiente"].asString() == "PRODUCAO" ? ::fiscal::taProducao : ::fiscal::taHomologacao;
    ws.Visualizar = false;
    ws.setUF(emp["Estado"].asString());
    ws.setTimeOut(10000);

    // The transports are OpenSSL's; of the protocol versions only TLS 1.2 and later are
    // taken, an older or unknown name leaves the setting as it is.
    geral.setSSLLib(::fiscal::libOpenSSL);
    static const char* const tipos[] = {"LT_all",   "LT_SSLv2",   "LT_SSLv3",   "LT_TLSv1",
                                        "LT_TLSv1_1", "LT_TLSv1_2", "LT_TLSv1_3", "LT_SSHv2"};
    if (const auto v = porNome<::fiscal::TSSLType>(t["SSLType"].asString(), tipos);
        v && (*v == ::fiscal::LT_TLSv1_2 || *v == ::fiscal::LT_TLSv1_3))
      ws.setSSLType(*v);

    if (t["ObrigCertDig"].asString() == "SIM") {
      auto k = c.query("SELECT Modelo, DataValidade FROM tcertificadodigital LIMIT 1");
      if (k.empty() || k[0]["Modelo"].isNull())
        return {false, MensagemNFSe("configurar NFS-e.", kSemCertificado), kSemCertificado};
      const std::string modelo = k[0]["Modelo"].asString();
      if (modelo == "A1" || modelo == "A3") {
        lib::ConfiguraCertificadoFiscal(c, n, o.pedePIN);
        if (k[0]["DataValidade"].isNull()) {
          const auto vence = n.SSL().CertDataVenc();
          c.execute("UPDATE tcertificadodigital SET DataValidade = :pDataValidade",
                    {{"pDataValidade", rtl::toIsoText(vence.date)}});
        }
      }
    }
    return {};
  } catch (const std::exception& ex) {
    return {false, MensagemNFSe(kAcao, ex.what()), ex.what()};
  }
}

}  // namespace vendas::fiscal
