// Gerado por fiscal/dfe/servicos/gerar_servicos.py a partir de fiscal/dfe/servicos/fontes/;
// não edite à mão.
#include "fiscal/dfe/RUDaDFeServicosDados.h"

namespace fiscal {

// Holds the web service address tables for Brazilian electronic fiscal documents as INI text
// embedded in the program, one constant per document family. A section name joins the document,
// the authorizer or state, and P or H for the environment. Its keys join a service name and a
// layout version, as in NfeAutorizacao_4.00. A Usar entry names another section of the same text
// that supplies the services, so a shared address is written once. A lookup for NFe_AC_P thus goes
// on to NFe_SVRS_P. There is no code here, so a misspelled section or key compiles cleanly and
// shows up only when the text is searched.
const char* const kRUDaNFeServicos = R"VORLEN(; Endereços dos serviços de NF-e (modelo 55) e NFC-e (modelo 65) por autorizador e ambiente.

[NFe_AC_P]
Usar=NFe_SVRS_P

[NFe_AC_H]
Usar=NFe_SVRS_H

[NFe_AL_P]
Usar=NFe_SVRS_P

[NFe_AL_H]
Usar=NFe_SVRS_H

[NFe_AP_P]
Usar=NFe_SVRS_P

[NFe_AP_H]
Usar=NFe_SVRS_H

[NFe_AM_P]
NfeStatusServico_4.00=https://nfe.sefaz.am.gov.br/services2/services/NfeStatusServico4
NfeAutorizacao_4.00=https://nfe.sefaz.am.gov.br/services2/services/NfeAutorizacao4
NfeConsultaProtocolo_4.00=https://nfe.sefaz.am.gov.br/services2/services/NfeConsulta4
NfeInutilizacao_4.00=https://nfe.sefaz.am.gov.br/services2/services/NfeInutilizacao4
NfeRetAutorizacao_4.00=https://nfe.sefaz.am.gov.br/services2/services/NfeRetAutorizacao4
RecepcaoEvento_1.00=https://nfe.sefaz.am.gov.br/services2/services/RecepcaoEvento4
RecepcaoEvento_4.00=https://nfe.sefaz.am.gov.br/services2/services/RecepcaoEvento4
NfeConsultaCadastro_2.00=
NfeConsultaCadastro_4.00=

[NFe_AM_H]
NfeStatusServico_4.00=https://homnfe.sefaz.am.gov.br/services2/services/NfeStatusServico4
NfeAutorizacao_4.00=https://homnfe.sefaz.am.gov.br/services2/services/NfeAutorizacao4
NfeConsultaProtocolo_4.00=https://homnfe.sefaz.am.gov.br/services2/services/NfeConsulta4
NfeInutilizacao_4.00=https://homnfe.sefaz.am.gov.br/services2/services/NfeInutilizacao4
NfeRetAutorizacao_4.00=https://homnfe.sefaz.am.gov.br/services2/services/NfeRetAutorizacao4
RecepcaoEvento_1.00=https://homnfe.sefaz.am.gov.br/services2/services/RecepcaoEvento4
RecepcaoEvento_4.00=https://homnfe.sefaz.am.gov.br/services2/services/RecepcaoEvento4
NfeConsultaCadastro_2.00=
NfeConsultaCadastro_4.00=

[NFe_BA_P]
NfeStatusServico_4.00=https://nfe.sefaz.ba.gov.br/webservices/NFeStatusServico4/NFeStatusServico4.asmx
NfeAutorizacao_4.00=https://nfe.sefaz.ba.gov.br/webservices/NFeAutorizacao4/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfe.sefaz.ba.gov.br/webservices/NFeConsultaProtocolo4/NFeConsultaProtocolo4.asmx
NfeInutilizacao_4.00=https://nfe.sefaz.ba.gov.br/webservices/NFeInutilizacao4/NFeInutilizacao4.asmx
NfeRetAutorizacao_4.00=https://nfe.sefaz.ba.gov.br/webservices/NFeRetAutorizacao4/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://nfe.sefaz.ba.gov.br/webservices/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
RecepcaoEvento_4.00=https://nfe.sefaz.ba.gov.br/webservices/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
NfeConsultaCadastro_2.00=https://nfe.sefaz.ba.gov.br/webservices/CadConsultaCadastro4/CadConsultaCadastro4.asmx
NfeConsultaCadastro_4.00=https://nfe.sefaz.ba.gov.br/webservices/CadConsultaCadastro4/CadConsultaCadastro4.asmx
SoapAction=SOAP_V4_BA

[NFe_BA_H]
NfeStatusServico_4.00=https://hnfe.sefaz.ba.gov.br/webservices/NFeStatusServico4/NFeStatusServico4.asmx
NfeAutorizacao_4.00=https://hnfe.sefaz.ba.gov.br/webservices/NFeAutorizacao4/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://hnfe.sefaz.ba.gov.br/webservices/NFeConsultaProtocolo4/NFeConsultaProtocolo4.asmx
NfeInutilizacao_4.00=https://hnfe.sefaz.ba.gov.br/webservices/NFeInutilizacao4/NFeInutilizacao4.asmx
NfeRetAutorizacao_4.00=https://hnfe.sefaz.ba.gov.br/webservices/NFeRetAutorizacao4/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://hnfe.sefaz.ba.gov.br/webservices/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
RecepcaoEvento_4.00=https://hnfe.sefaz.ba.gov.br/webservices/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
NfeConsultaCadastro_2.00=https://hnfe.sefaz.ba.gov.br/webservices/CadConsultaCadastro4/CadConsultaCadastro4.asmx
NfeConsultaCadastro_4.00=https://hnfe.sefaz.ba.gov.br/webservices/CadConsultaCadastro4/CadConsultaCadastro4.asmx
SoapAction=SOAP_V4_BA

[NFe_CE_P]
Usar=NFe_SVRS_P

[NFe_CE_H]
Usar=NFe_SVRS_H

[NFe_DF_P]
Usar=NFe_SVRS_P

[NFe_DF_H]
Usar=NFe_SVRS_H

[NFe_ES_P]
Usar=NFe_SVRS_P

[NFe_ES_H]
Usar=NFe_SVRS_H

[NFe_GO_P]
NfeStatusServico_4.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeStatusServico4
NfeAutorizacao_4.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeAutorizacao4
NfeConsultaProtocolo_4.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeConsultaProtocolo4
NfeInutilizacao_4.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeInutilizacao4
NfeRetAutorizacao_4.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeRetAutorizacao4
RecepcaoEvento_1.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeRecepcaoEvento4
NfeConsultaCadastro_2.00=https://nfe.sefaz.go.gov.br/nfe/services/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://nfe.sefaz.go.gov.br/nfe/services/CadConsultaCadastro4

[NFe_GO_H]
NfeStatusServico_4.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeStatusServico4
NfeAutorizacao_4.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeAutorizacao4
NfeConsultaProtocolo_4.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeConsultaProtocolo4
NfeInutilizacao_4.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeInutilizacao4
NfeRetAutorizacao_4.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeRetAutorizacao4
RecepcaoEvento_1.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeRecepcaoEvento4
NfeConsultaCadastro_2.00=https://homolog.sefaz.go.gov.br/nfe/services/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://homolog.sefaz.go.gov.br/nfe/services/CadConsultaCadastro4

[NFe_MA_P]
Usar=NFe_SVAN_P

[NFe_MA_H]
Usar=NFe_SVAN_H

[NFe_MG_P]
NfeStatusServico_4.00=https://nfe.fazenda.mg.gov.br/nfe2/services/NFeStatusServico4
NfeAutorizacao_4.00=https://nfe.fazenda.mg.gov.br/nfe2/services/NFeAutorizacao4
NfeConsultaProtocolo_4.00=https://nfe.fazenda.mg.gov.br/nfe2/services/NFeConsultaProtocolo4
NfeInutilizacao_4.00=https://nfe.fazenda.mg.gov.br/nfe2/services/NFeInutilizacao4
NfeRetAutorizacao_4.00=https://nfe.fazenda.mg.gov.br/nfe2/services/NFeRetAutorizacao4
RecepcaoEvento_1.00=https://nfe.fazenda.mg.gov.br/nfe2/services/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://nfe.fazenda.mg.gov.br/nfe2/services/NFeRecepcaoEvento4
NfeConsultaCadastro_2.00=https://nfe.fazenda.mg.gov.br/nfe2/services/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://nfe.fazenda.mg.gov.br/nfe2/services/CadConsultaCadastro4

[NFe_MG_H]
NfeStatusServico_4.00=https://hnfe.fazenda.mg.gov.br/nfe2/services/NFeStatusServico4
NfeAutorizacao_4.00=https://hnfe.fazenda.mg.gov.br/nfe2/services/NFeAutorizacao4
NfeConsultaProtocolo_4.00=https://hnfe.fazenda.mg.gov.br/nfe2/services/NFeConsultaProtocolo4
NfeInutilizacao_4.00=https://hnfe.fazenda.mg.gov.br/nfe2/services/NFeInutilizacao4
NfeRetAutorizacao_4.00=https://hnfe.fazenda.mg.gov.br/nfe2/services/NFeRetAutorizacao4
RecepcaoEvento_1.00=https://hnfe.fazenda.mg.gov.br/nfe2/services/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://hnfe.fazenda.mg.gov.br/nfe2/services/NFeRecepcaoEvento4
NfeConsultaCadastro_2.00=https://hnfe.fazenda.mg.gov.br/nfe2/services/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://hnfe.fazenda.mg.gov.br/nfe2/services/CadConsultaCadastro4

[NFe_MS_P]
NfeStatusServico_4.00=https://nfe.sefaz.ms.gov.br/ws/NFeStatusServico4
NfeAutorizacao_4.00=https://nfe.sefaz.ms.gov.br/ws/NFeAutorizacao4
NfeConsultaProtocolo_4.00=https://nfe.sefaz.ms.gov.br/ws/NFeConsultaProtocolo4
NfeInutilizacao_4.00=https://nfe.sefaz.ms.gov.br/ws/NFeInutilizacao4
NfeRetAutorizacao_4.00=https://nfe.sefaz.ms.gov.br/ws/NFeRetAutorizacao4
RecepcaoEvento_1.00=https://nfe.sefaz.ms.gov.br/ws/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://nfe.sefaz.ms.gov.br/ws/NFeRecepcaoEvento4
NfeConsultaCadastro_2.00=https://nfe.sefaz.ms.gov.br/ws/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://nfe.sefaz.ms.gov.br/ws/CadConsultaCadastro4

[NFe_MS_H]
NfeStatusServico_4.00=https://hom.nfe.sefaz.ms.gov.br/ws/NFeStatusServico4
NfeAutorizacao_4.00=https://hom.nfe.sefaz.ms.gov.br/ws/NFeAutorizacao4
NfeConsultaProtocolo_4.00=https://hom.nfe.sefaz.ms.gov.br/ws/NFeConsultaProtocolo4
NfeInutilizacao_4.00=https://hom.nfe.sefaz.ms.gov.br/ws/NFeInutilizacao4
NfeRetAutorizacao_4.00=https://hom.nfe.sefaz.ms.gov.br/ws/NFeRetAutorizacao4
RecepcaoEvento_1.00=https://hom.nfe.sefaz.ms.gov.br/ws/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://hom.nfe.sefaz.ms.gov.br/ws/NFeRecepcaoEvento4
NfeConsultaCadastro_2.00=https://hom.nfe.sefaz.ms.gov.br/ws/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://hom.nfe.sefaz.ms.gov.br/ws/CadConsultaCadastro4

[NFe_MT_P]
NfeStatusServico_4.00=https://nfe.sefaz.mt.gov.br/nfews/v2/services/NfeStatusServico4
NfeAutorizacao_4.00=https://nfe.sefaz.mt.gov.br/nfews/v2/services/NfeAutorizacao4
NfeConsultaProtocolo_4.00=https://nfe.sefaz.mt.gov.br/nfews/v2/services/NfeConsulta4
NfeInutilizacao_4.00=https://nfe.sefaz.mt.gov.br/nfews/v2/services/NfeInutilizacao4
NfeRetAutorizacao_4.00=https://nfe.sefaz.mt.gov.br/nfews/v2/services/NfeRetAutorizacao4
RecepcaoEvento_1.00=https://nfe.sefaz.mt.gov.br/nfews/v2/services/RecepcaoEvento4
RecepcaoEvento_4.00=https://nfe.sefaz.mt.gov.br/nfews/v2/services/RecepcaoEvento4
NfeConsultaCadastro_2.00=https://nfe.sefaz.mt.gov.br/nfews/v2/services/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://nfe.sefaz.mt.gov.br/nfews/v2/services/CadConsultaCadastro4

[NFe_MT_H]
NfeStatusServico_4.00=https://homologacao.sefaz.mt.gov.br/nfews/v2/services/NfeStatusServico4
NfeAutorizacao_4.00=https://homologacao.sefaz.mt.gov.br/nfews/v2/services/NfeAutorizacao4
NfeConsultaProtocolo_4.00=https://homologacao.sefaz.mt.gov.br/nfews/v2/services/NfeConsulta4
NfeInutilizacao_4.00=https://homologacao.sefaz.mt.gov.br/nfews/v2/services/NfeInutilizacao4
NfeRetAutorizacao_4.00=https://homologacao.sefaz.mt.gov.br/nfews/v2/services/NfeRetAutorizacao4
RecepcaoEvento_1.00=https://homologacao.sefaz.mt.gov.br/nfews/v2/services/RecepcaoEvento4
RecepcaoEvento_4.00=https://homologacao.sefaz.mt.gov.br/nfews/v2/services/RecepcaoEvento4
NfeConsultaCadastro_2.00=https://homologacao.sefaz.mt.gov.br/nfews/v2/services/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://homologacao.sefaz.mt.gov.br/nfews/v2/services/CadConsultaCadastro4

[NFe_PA_P]
Usar=NFe_SVRS_P

[NFe_PA_H]
Usar=NFe_SVRS_H

[NFe_PB_P]
Usar=NFe_SVRS_P

[NFe_PB_H]
Usar=NFe_SVRS_H

[NFe_PE_P]
NfeStatusServico_4.00=https://nfe.sefaz.pe.gov.br/nfe-service/services/NFeStatusServico4
NfeAutorizacao_4.00=https://nfe.sefaz.pe.gov.br/nfe-service/services/NFeAutorizacao4
NfeConsultaProtocolo_4.00=https://nfe.sefaz.pe.gov.br/nfe-service/services/NFeConsultaProtocolo4
NfeInutilizacao_4.00=https://nfe.sefaz.pe.gov.br/nfe-service/services/NFeInutilizacao4
NfeRetAutorizacao_4.00=https://nfe.sefaz.pe.gov.br/nfe-service/services/NFeRetAutorizacao4
RecepcaoEvento_1.00=https://nfe.sefaz.pe.gov.br/nfe-service/services/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://nfe.sefaz.pe.gov.br/nfe-service/services/NFeRecepcaoEvento4
NfeConsultaCadastro_2.00=https://nfe.sefaz.pe.gov.br/nfe-service/services/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://nfe.sefaz.pe.gov.br/nfe-service/services/CadConsultaCadastro4

[NFe_PE_H]
NfeStatusServico_4.00=https://nfehomolog.sefaz.pe.gov.br/nfe-service/services/NFeStatusServico4
NfeAutorizacao_4.00=https://nfehomolog.sefaz.pe.gov.br/nfe-service/services/NFeAutorizacao4
NfeConsultaProtocolo_4.00=https://nfehomolog.sefaz.pe.gov.br/nfe-service/services/NFeConsultaProtocolo4
NfeInutilizacao_4.00=https://nfehomolog.sefaz.pe.gov.br/nfe-service/services/NFeInutilizacao4
NfeRetAutorizacao_4.00=https://nfehomolog.sefaz.pe.gov.br/nfe-service/services/NFeRetAutorizacao4
RecepcaoEvento_1.00=https://nfehomolog.sefaz.pe.gov.br/nfe-service/services/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://nfehomolog.sefaz.pe.gov.br/nfe-service/services/NFeRecepcaoEvento4
NfeConsultaCadastro_2.00=https://nfehomolog.sefaz.pe.gov.br/nfe-service/services/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://nfehomolog.sefaz.pe.gov.br/nfe-service/services/CadConsultaCadastro4

[NFe_PI_P]
Usar=NFe_SVRS_P

[NFe_PI_H]
Usar=NFe_SVRS_H

[NFe_PR_P]
NfeStatusServico_4.00=https://nfe.sefa.pr.gov.br/nfe/NFeStatusServico4
NfeAutorizacao_4.00=https://nfe.sefa.pr.gov.br/nfe/NFeAutorizacao4
NfeConsultaProtocolo_4.00=https://nfe.sefa.pr.gov.br/nfe/NFeConsultaProtocolo4
NfeInutilizacao_4.00=https://nfe.sefa.pr.gov.br/nfe/NFeInutilizacao4
NfeRetAutorizacao_4.00=https://nfe.sefa.pr.gov.br/nfe/NFeRetAutorizacao4
RecepcaoEvento_1.00=https://nfe.sefa.pr.gov.br/nfe/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://nfe.sefa.pr.gov.br/nfe/NFeRecepcaoEvento4
NfeConsultaCadastro_2.00=https://nfe.sefa.pr.gov.br/nfe/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://nfe.sefa.pr.gov.br/nfe/CadConsultaCadastro4

[NFe_PR_H]
NfeStatusServico_4.00=https://homologacao.nfe.sefa.pr.gov.br/nfe/NFeStatusServico4
NfeAutorizacao_4.00=https://homologacao.nfe.sefa.pr.gov.br/nfe/NFeAutorizacao4
NfeConsultaProtocolo_4.00=https://homologacao.nfe.sefa.pr.gov.br/nfe/NFeConsultaProtocolo4
NfeInutilizacao_4.00=https://homologacao.nfe.sefa.pr.gov.br/nfe/NFeInutilizacao4
NfeRetAutorizacao_4.00=https://homologacao.nfe.sefa.pr.gov.br/nfe/NFeRetAutorizacao4
RecepcaoEvento_1.00=https://homologacao.nfe.sefa.pr.gov.br/nfe/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://homologacao.nfe.sefa.pr.gov.br/nfe/NFeRecepcaoEvento4
NfeConsultaCadastro_2.00=https://homologacao.nfe.sefa.pr.gov.br/nfe/CadConsultaCadastro4
NfeConsultaCadastro_4.00=https://homologacao.nfe.sefa.pr.gov.br/nfe/CadConsultaCadastro4

[NFe_RJ_P]
Usar=NFe_SVRS_P

[NFe_RJ_H]
Usar=NFe_SVRS_H

[NFe_RN_P]
Usar=NFe_SVRS_P

[NFe_RN_H]
Usar=NFe_SVRS_H

[NFe_RO_P]
Usar=NFe_SVRS_P

[NFe_RO_H]
Usar=NFe_SVRS_H

[NFe_RS_P]
NfeStatusServico_4.00=https://nfe.sefazrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx
NfeAutorizacao_4.00=https://nfe.sefazrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfe.sefazrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx
NfeInutilizacao_4.00=https://nfe.sefazrs.rs.gov.br/ws/nfeinutilizacao/nfeinutilizacao4.asmx
NfeRetAutorizacao_4.00=https://nfe.sefazrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://nfe.sefazrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
RecepcaoEvento_4.00=https://nfe.sefazrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
NfeConsultaCadastro_2.00=https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx
NfeConsultaCadastro_4.00=https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx

[NFe_RS_H]
NfeStatusServico_4.00=https://nfe-homologacao.sefazrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx
NfeAutorizacao_4.00=https://nfe-homologacao.sefazrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfe-homologacao.sefazrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx
NfeInutilizacao_4.00=https://nfe-homologacao.sefazrs.rs.gov.br/ws/nfeinutilizacao/nfeinutilizacao4.asmx
NfeRetAutorizacao_4.00=https://nfe-homologacao.sefazrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://nfe-homologacao.sefazrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
RecepcaoEvento_4.00=https://nfe-homologacao.sefazrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
NfeConsultaCadastro_2.00=https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx
NfeConsultaCadastro_4.00=https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx

[NFe_RR_P]
Usar=NFe_SVRS_P

[NFe_RR_H]
Usar=NFe_SVRS_H

[NFe_SC_P]
Usar=NFe_SVRS_P

[NFe_SC_H]
Usar=NFe_SVRS_H

[NFe_SE_P]
Usar=NFe_SVRS_P

[NFe_SE_H]
Usar=NFe_SVRS_H

[NFe_SP_P]
NfeStatusServico_4.00=https://nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx
NfeAutorizacao_4.00=https://nfe.fazenda.sp.gov.br/ws/nfeautorizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfe.fazenda.sp.gov.br/ws/nfeconsultaprotocolo4.asmx
NfeInutilizacao_4.00=https://nfe.fazenda.sp.gov.br/ws/nfeinutilizacao4.asmx
NfeRetAutorizacao_4.00=https://nfe.fazenda.sp.gov.br/ws/nferetautorizacao4.asmx
RecepcaoEvento_1.00=https://nfe.fazenda.sp.gov.br/ws/nferecepcaoevento4.asmx
RecepcaoEvento_4.00=https://nfe.fazenda.sp.gov.br/ws/nferecepcaoevento4.asmx
NfeConsultaCadastro_2.00=https://nfe.fazenda.sp.gov.br/ws/cadconsultacadastro4.asmx
NfeConsultaCadastro_4.00=https://nfe.fazenda.sp.gov.br/ws/cadconsultacadastro4.asmx

[NFe_SP_H]
NfeStatusServico_4.00=https://homologacao.nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx
NfeAutorizacao_4.00=https://homologacao.nfe.fazenda.sp.gov.br/ws/nfeautorizacao4.asmx
NfeConsultaProtocolo_4.00=https://homologacao.nfe.fazenda.sp.gov.br/ws/nfeconsultaprotocolo4.asmx
NfeInutilizacao_4.00=https://homologacao.nfe.fazenda.sp.gov.br/ws/nfeinutilizacao4.asmx
NfeRetAutorizacao_4.00=https://homologacao.nfe.fazenda.sp.gov.br/ws/nferetautorizacao4.asmx
RecepcaoEvento_1.00=https://homologacao.nfe.fazenda.sp.gov.br/ws/nferecepcaoevento4.asmx
RecepcaoEvento_4.00=https://homologacao.nfe.fazenda.sp.gov.br/ws/nferecepcaoevento4.asmx
NfeConsultaCadastro_2.00=https://homologacao.nfe.fazenda.sp.gov.br/ws/cadconsultacadastro4.asmx
NfeConsultaCadastro_4.00=https://homologacao.nfe.fazenda.sp.gov.br/ws/cadconsultacadastro4.asmx

[NFe_TO_P]
Usar=NFe_SVRS_P

[NFe_TO_H]
Usar=NFe_SVRS_H

[NFe_SVAN_P]
NfeStatusServico_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeStatusServico4/NFeStatusServico4.asmx
NfeAutorizacao_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeConsultaProtocolo4/NFeConsultaProtocolo4.asmx
NfeInutilizacao_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeInutilizacao4/NFeInutilizacao4.asmx
NfeRetAutorizacao_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeRetAutorizacao4/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://www.sefazvirtual.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
RecepcaoEvento_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
NfeConsultaCadastro_2.00=
NfeConsultaCadastro_4.00=

[NFe_SVAN_H]
NfeStatusServico_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeStatusServico4/NFeStatusServico4.asmx
NfeAutorizacao_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeConsultaProtocolo4/NFeConsultaProtocolo4.asmx
NfeInutilizacao_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeInutilizacao4/NFeInutilizacao4.asmx
NfeRetAutorizacao_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeRetAutorizacao4/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://hom.sefazvirtual.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
RecepcaoEvento_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
NfeConsultaCadastro_2.00=
NfeConsultaCadastro_4.00=

[NFe_SVRS_P]
NfeStatusServico_4.00=https://nfe.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx
NfeAutorizacao_4.00=https://nfe.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfe.svrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx
NfeInutilizacao_4.00=https://nfe.svrs.rs.gov.br/ws/nfeinutilizacao/nfeinutilizacao4.asmx
NfeRetAutorizacao_4.00=https://nfe.svrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://nfe.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
RecepcaoEvento_4.00=https://nfe.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
NfeConsultaCadastro_2.00=https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx
NfeConsultaCadastro_4.00=https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx

[NFe_SVRS_H]
NfeStatusServico_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx
NfeAutorizacao_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx
NfeInutilizacao_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/nfeinutilizacao/nfeinutilizacao4.asmx
NfeRetAutorizacao_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://nfe-homologacao.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
RecepcaoEvento_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
NfeConsultaCadastro_2.00=https://cad-homologacao.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx
NfeConsultaCadastro_4.00=https://cad-homologacao.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx

[NFe_SVC-AN_P]
NfeStatusServico_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeStatusServico4/NFeStatusServico4.asmx
NfeAutorizacao_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeConsultaProtocolo4/NFeConsultaProtocolo4.asmx
NfeInutilizacao_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeInutilizacao4/NFeInutilizacao4.asmx
NfeRetAutorizacao_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeRetAutorizacao4/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://www.sefazvirtual.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
RecepcaoEvento_4.00=https://www.sefazvirtual.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
NfeConsultaCadastro_2.00=
NfeConsultaCadastro_4.00=

[NFe_SVC-AN_H]
NfeStatusServico_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeStatusServico4/NFeStatusServico4.asmx
NfeAutorizacao_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeConsultaProtocolo4/NFeConsultaProtocolo4.asmx
NfeInutilizacao_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeInutilizacao4/NFeInutilizacao4.asmx
NfeRetAutorizacao_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeRetAutorizacao4/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://hom.sefazvirtual.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
RecepcaoEvento_4.00=https://hom.sefazvirtual.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
NfeConsultaCadastro_2.00=
NfeConsultaCadastro_4.00=

[NFe_SVC-RS_P]
NfeStatusServico_4.00=https://nfe.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx
NfeAutorizacao_4.00=https://nfe.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfe.svrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx
NfeInutilizacao_4.00=https://nfe.svrs.rs.gov.br/ws/nfeinutilizacao/nfeinutilizacao4.asmx
NfeRetAutorizacao_4.00=https://nfe.svrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://nfe.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
RecepcaoEvento_4.00=https://nfe.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
NfeConsultaCadastro_2.00=https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx
NfeConsultaCadastro_4.00=https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx

[NFe_SVC-RS_H]
NfeStatusServico_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx
NfeAutorizacao_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx
NfeInutilizacao_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/nfeinutilizacao/nfeinutilizacao4.asmx
NfeRetAutorizacao_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx
RecepcaoEvento_1.00=https://nfe-homologacao.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
RecepcaoEvento_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
NfeConsultaCadastro_2.00=
NfeConsultaCadastro_4.00=

[NFe_AN_P]
RecepcaoEvento_1.00=https://www.nfe.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
RecepcaoEvento_4.00=https://www.nfe.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
NfeDistribuicaoDFe_1.01=https://www1.nfe.fazenda.gov.br/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx
NfeConsultaDest_1.01=https://www.nfe.fazenda.gov.br/NFeConsultaDest/NFeConsultaDest.asmx
NfeDownloadNF_4.00=https://www.nfe.fazenda.gov.br/NfeDownloadNF/NfeDownloadNF.asmx
RecepcaoEPEC_4.00=https://www.nfe.fazenda.gov.br/RecepcaoEvento/RecepcaoEvento.asmx

[NFe_AN_H]
RecepcaoEvento_1.00=https://hom1.nfe.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
RecepcaoEvento_4.00=https://hom1.nfe.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx
NfeDistribuicaoDFe_1.01=https://hom1.nfe.fazenda.gov.br/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx
NfeConsultaDest_1.01=https://hom.nfe.fazenda.gov.br/NFeConsultaDest/NFeConsultaDest.asmx
NfeDownloadNF_4.00=https://hom.nfe.fazenda.gov.br/NfeDownloadNF/NfeDownloadNF.asmx
RecepcaoEPEC_4.00=https://hom.nfe.fazenda.gov.br/RecepcaoEvento/RecepcaoEvento.asmx

[NFCe_AC_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://www.sefaznet.ac.gov.br/nfce/qrcode
URL-QRCode=http://www.sefaznet.ac.gov.br/nfce/qrcode
URL-ConsultaNFCe=www.sefaznet.ac.gov.br/nfce/consulta

[NFCe_AC_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://www.hml.sefaznet.ac.gov.br/nfce/qrcode
URL-QRCode=http://www.hml.sefaznet.ac.gov.br/nfce/qrcode
URL-ConsultaNFCe=www.sefaznet.ac.gov.br/nfce/consulta

[NFCe_AL_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp
URL-QRCode=http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp
URL-ConsultaNFCe=www.sefaz.al.gov.br/nfce/consulta

[NFCe_AL_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp
URL-QRCode=http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp
URL-ConsultaNFCe=www.sefaz.al.gov.br/nfce/consulta

[NFCe_AP_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=https://www.sefaz.ap.gov.br/nfce/nfcep.php
URL-QRCode=https://www.sefaz.ap.gov.br/nfce/nfcep.php
URL-ConsultaNFCe=www.sefaz.ap.gov.br/nfce/consulta

[NFCe_AP_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=https://www.sefaz.ap.gov.br/nfcehml/nfce.php
URL-QRCode=https://www.sefaz.ap.gov.br/nfcehml/nfce.php
URL-ConsultaNFCe=www.sefaz.ap.gov.br/nfce/consulta

[NFCe_AM_P]
NfeAutorizacao_4.00=https://nfce.sefaz.am.gov.br/nfce-services/services/NfeAutorizacao4
NfeRetAutorizacao_4.00=https://nfce.sefaz.am.gov.br/nfce-services/services/NfeRetAutorizacao4
NfeInutilizacao_4.00=https://nfce.sefaz.am.gov.br/nfce-services/services/NfeInutilizacao4
NfeConsultaProtocolo_4.00=https://nfce.sefaz.am.gov.br/nfce-services/services/NfeConsulta4
NfeStatusServico_4.00=https://nfce.sefaz.am.gov.br/nfce-services/services/NfeStatusServico4
RecepcaoEvento_1.00=https://nfce.sefaz.am.gov.br/nfce-services/services/RecepcaoEvento4
RecepcaoEvento_4.00=https://nfce.sefaz.am.gov.br/nfce-services/services/RecepcaoEvento4
URL-QRCode_2.00=https://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp
URL-QRCode=https://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp
AdministrarCSCNFCe_1.00=https://nfce.sefaz.am.gov.br/nfce-services/services/CscNFCe
URL-ConsultaNFCe=www.sefaz.am.gov.br/nfce/consulta

[NFCe_AM_H]
NfeAutorizacao_4.00=https://homnfce.sefaz.am.gov.br/nfce-services/services/NfeAutorizacao4
NfeRetAutorizacao_4.00=https://homnfce.sefaz.am.gov.br/nfce-services/services/NfeRetAutorizacao4
NfeInutilizacao_4.00=https://homnfce.sefaz.am.gov.br/nfce-services/services/NfeInutilizacao4
NfeConsultaProtocolo_4.00=https://homnfce.sefaz.am.gov.br/nfce-services/services/NfeConsulta4
NfeStatusServico_4.00=https://homnfce.sefaz.am.gov.br/nfce-services/services/NfeStatusServico4
RecepcaoEvento_1.00=https://homnfce.sefaz.am.gov.br/nfce-services/services/RecepcaoEvento4
RecepcaoEvento_4.00=https://homnfce.sefaz.am.gov.br/nfce-services/services/RecepcaoEvento4
URL-QRCode_3.00=https://sistemas.sefaz.am.gov.br/nfceweb-hom/consultarNFCe.jsp
URL-QRCode=https://sistemas.sefaz.am.gov.br/nfceweb-hom/consultarNFCe.jsp
AdministrarCSCNFCe_1.00=https://homnfce.sefaz.am.gov.br/nfce-services/services/CscNFCe
URL-ConsultaNFCe=www.sefaz.am.gov.br/nfce/consulta

[NFCe_BA_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://nfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx
URL-QRCode=http://nfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx
URL-ConsultaNFCe=http://www.sefaz.ba.gov.br/nfce/consulta

[NFCe_BA_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://hnfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx
URL-QRCode=http://hnfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx
URL-ConsultaNFCe=http://hinternet.sefaz.ba.gov.br/nfce/consulta

[NFCe_CE_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://nfce.sefaz.ce.gov.br/pages/ShowNFCe.html
URL-QRCode=http://nfce.sefaz.ce.gov.br/pages/ShowNFCe.html
URL-ConsultaNFCe=www.sefaz.ce.gov.br/nfce/consulta

[NFCe_CE_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://nfceh.sefaz.ce.gov.br/pages/ShowNFCe.html
URL-QRCode=http://nfceh.sefaz.ce.gov.br/pages/ShowNFCe.html
URL-ConsultaNFCe=www.sefaz.ce.gov.br/nfce/consulta

[NFCe_DF_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://www.fazenda.df.gov.br/nfce/qrcode
URL-QRCode=http://www.fazenda.df.gov.br/nfce/qrcode
URL-ConsultaNFCe=www.fazenda.df.gov.br/nfce/consulta

[NFCe_DF_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://dec.fazenda.df.gov.br/ConsultarNFCe.aspx
URL-QRCode=http://dec.fazenda.df.gov.br/ConsultarNFCe.aspx
URL-ConsultaNFCe=www.fazenda.df.gov.br/nfce/consulta

[NFCe_ES_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://app.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx
URL-QRCode=http://app.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx
URL-ConsultaNFCe=www.sefaz.es.gov.br/nfce/consulta

[NFCe_ES_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://homologacao.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx
URL-QRCode=http://homologacao.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx
URL-ConsultaNFCe=www.sefaz.es.gov.br/nfce/consulta

[NFCe_GO_P]
NfeAutorizacao_4.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeAutorizacao4
NfeRetAutorizacao_4.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeRetAutorizacao4
NfeInutilizacao_4.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeInutilizacao4
NfeConsultaProtocolo_4.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeConsultaProtocolo4
NfeStatusServico_4.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeStatusServico4
RecepcaoEvento_1.00=https://nfe.sefaz.go.gov.br/nfe/services/NFeRecepcaoEvento4
AdministrarCSCNFCe_1.00=https://nfe.sefaz.go.gov.br/nfe/services/v2/CscNFCe
URL-QRCode_2.00=https://nfeweb.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe
URL-QRCode=https://nfeweb.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe
URL-ConsultaNFCe=www.sefaz.go.gov.br/nfce/consulta

[NFCe_GO_H]
NfeAutorizacao_4.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeAutorizacao4
NfeRetAutorizacao_4.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeRetAutorizacao4
NfeInutilizacao_4.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeInutilizacao4
NfeConsultaProtocolo_4.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeConsultaProtocolo4
NfeStatusServico_4.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeStatusServico4
RecepcaoEvento_1.00=https://homolog.sefaz.go.gov.br/nfe/services/NFeRecepcaoEvento4
AdministrarCSCNFCe_1.00=https://homolog.sefaz.go.gov.br/nfe/services/v2/CscNFCe
URL-QRCode_3.00=https://nfewebhomolog.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe
URL-QRCode=https://nfewebhomolog.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe
URL-ConsultaNFCe=www.nfce.go.gov.br/post/ver/214413/consulta-nfc-e-homologacao

[NFCe_MA_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://www.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp
URL-QRCode=http://www.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp
URL-ConsultaNFCe=www.sefaz.ma.gov.br/nfce/consulta

[NFCe_MA_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://www.hom.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp
URL-QRCode=http://www.hom.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp
URL-ConsultaNFCe=www.sefaz.ma.gov.br/nfce/consulta

[NFCe_MG_P]
NfeAutorizacao_4.00=https://nfce.fazenda.mg.gov.br/nfce/services/NFeAutorizacao4
NfeRetAutorizacao_4.00=https://nfce.fazenda.mg.gov.br/nfce/services/NFeRetAutorizacao4
NfeInutilizacao_4.00=https://nfce.fazenda.mg.gov.br/nfce/services/NFeInutilizacao4
NfeConsultaProtocolo_4.00=https://nfce.fazenda.mg.gov.br/nfce/services/NFeConsultaProtocolo4
NfeStatusServico_4.00=https://nfce.fazenda.mg.gov.br/nfce/services/NFeStatusServico4
RecepcaoEvento_1.00=https://nfce.fazenda.mg.gov.br/nfce/services/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://nfce.fazenda.mg.gov.br/nfce/services/NFeRecepcaoEvento4
URL-QRCode_2.00=https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml
URL-QRCode=https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml
URL-ConsultaNFCe=https://portalsped.fazenda.mg.gov.br/portalnfce

[NFCe_MG_H]
NfeAutorizacao_4.00=https://hnfce.fazenda.mg.gov.br/nfce/services/NFeAutorizacao4
NfeRetAutorizacao_4.00=https://hnfce.fazenda.mg.gov.br/nfce/services/NFeRetAutorizacao4
NfeInutilizacao_4.00=https://hnfce.fazenda.mg.gov.br/nfce/services/NFeInutilizacao4
NfeConsultaProtocolo_4.00=https://hnfce.fazenda.mg.gov.br/nfce/services/NFeConsultaProtocolo4
NfeStatusServico_4.00=https://hnfce.fazenda.mg.gov.br/nfce/services/NFeStatusServico4
RecepcaoEvento_1.00=https://hnfce.fazenda.mg.gov.br/nfce/services/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://hnfce.fazenda.mg.gov.br/nfce/services/NFeRecepcaoEvento4
URL-QRCode_3.00=https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml
URL-QRCode=https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml
URL-ConsultaNFCe=https://hportalsped.fazenda.mg.gov.br/portalnfce

[NFCe_MS_P]
NfeAutorizacao_4.00=https://nfce.sefaz.ms.gov.br/ws/NFeAutorizacao4
NfeRetAutorizacao_4.00=https://nfce.sefaz.ms.gov.br/ws/NFeRetAutorizacao4
NfeInutilizacao_4.00=https://nfce.sefaz.ms.gov.br/ws/NFeInutilizacao4
NfeConsultaProtocolo_4.00=https://nfce.sefaz.ms.gov.br/ws/NFeConsultaProtocolo4
NfeStatusServico_4.00=https://nfce.sefaz.ms.gov.br/ws/NFeStatusServico4
RecepcaoEvento_1.00=https://nfce.sefaz.ms.gov.br/ws/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://nfce.sefaz.ms.gov.br/ws/NFeRecepcaoEvento4
URL-QRCode_2.00=http://www.dfe.ms.gov.br/nfce/qrcode
URL-QRCode=http://www.dfe.ms.gov.br/nfce/qrcode
URL-ConsultaNFCe=http://www.dfe.ms.gov.br/nfce/consulta

[NFCe_MS_H]
NfeAutorizacao_4.00=https://hom.nfce.sefaz.ms.gov.br/ws/NFeAutorizacao4
NfeRetAutorizacao_4.00=https://hom.nfce.sefaz.ms.gov.br/ws/NFeRetAutorizacao4
NfeInutilizacao_4.00=https://hom.nfce.sefaz.ms.gov.br/ws/NFeInutilizacao4
NfeConsultaProtocolo_4.00=https://hom.nfce.sefaz.ms.gov.br/ws/NFeConsultaProtocolo4
NfeStatusServico_4.00=https://hom.nfce.sefaz.ms.gov.br/ws/NFeStatusServico4
RecepcaoEvento_1.00=https://hom.nfce.sefaz.ms.gov.br/ws/NFeRecepcaoEvento4
RecepcaoEvento_4.00=https://hom.nfce.sefaz.ms.gov.br/ws/NFeRecepcaoEvento4
URL-QRCode_3.00=http://www.dfe.ms.gov.br/nfce/qrcode
URL-QRCode=http://www.dfe.ms.gov.br/nfce/qrcode
URL-ConsultaNFCe=http://www.dfe.ms.gov.br/nfce/consulta

[NFCe_MT_P]
NfeAutorizacao_4.00=https://nfce.sefaz.mt.gov.br/nfcews/services/NfeAutorizacao4
NfeRetAutorizacao_4.00=https://nfce.sefaz.mt.gov.br/nfcews/services/NfeRetAutorizacao4
NfeInutilizacao_4.00=https://nfce.sefaz.mt.gov.br/nfcews/services/NfeInutilizacao4
NfeConsultaProtocolo_4.00=https://nfce.sefaz.mt.gov.br/nfcews/services/NfeConsulta4
NfeStatusServico_4.00=https://nfce.sefaz.mt.gov.br/nfcews/services/NfeStatusServico4
RecepcaoEvento_1.00=https://nfce.sefaz.mt.gov.br/nfcews/services/RecepcaoEvento4
RecepcaoEvento_4.00=https://nfce.sefaz.mt.gov.br/nfcews/services/RecepcaoEvento4
URL-QRCode_2.00=http://www.sefaz.mt.gov.br/nfce/consultanfce
URL-QRCode=http://www.sefaz.mt.gov.br/nfce/consultanfce
URL-ConsultaNFCe=http://www.sefaz.mt.gov.br/nfce/consultanfce

[NFCe_MT_H]
NfeAutorizacao_4.00=https://homologacao.sefaz.mt.gov.br/nfcews/services/NfeAutorizacao4
NfeRetAutorizacao_4.00=https://homologacao.sefaz.mt.gov.br/nfcews/services/NfeRetAutorizacao4
NfeInutilizacao_4.00=https://homologacao.sefaz.mt.gov.br/nfcews/services/NfeInutilizacao4
NfeConsultaProtocolo_4.00=https://homologacao.sefaz.mt.gov.br/nfcews/services/NfeConsulta4
NfeStatusServico_4.00=https://homologacao.sefaz.mt.gov.br/nfcews/services/NfeStatusServico4
RecepcaoEvento_1.00=https://homologacao.sefaz.mt.gov.br/nfcews/services/RecepcaoEvento4
RecepcaoEvento_4.00=https://homologacao.sefaz.mt.gov.br/nfcews/services/RecepcaoEvento4
URL-QRCode_3.00=http://homologacao.sefaz.mt.gov.br/nfce/consultanfce
URL-QRCode=http://homologacao.sefaz.mt.gov.br/nfce/consultanfce
URL-ConsultaNFCe=http://homologacao.sefaz.mt.gov.br/nfce/consultanfce

[NFCe_PA_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=https://appnfc.sefa.pa.gov.br/portal/view/consultas/nfce/nfceForm.seam
URL-QRCode=https://appnfc.sefa.pa.gov.br/portal/view/consultas/nfce/nfceForm.seam
URL-ConsultaNFCe=www.sefa.pa.gov.br/nfce/consulta

[NFCe_PA_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=https://appnfc.sefa.pa.gov.br/portal-homologacao/view/consultas/nfce/nfceForm.seam
URL-QRCode=https://appnfc.sefa.pa.gov.br/portal-homologacao/view/consultas/nfce/nfceForm.seam
URL-ConsultaNFCe=www.sefa.pa.gov.br/nfce/consulta

[NFCe_PB_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://www.sefaz.pb.gov.br/nfce
URL-QRCode=http://www.sefaz.pb.gov.br/nfce
URL-ConsultaNFCe=www.sefaz.pb.gov.br/nfce/consulta

[NFCe_PB_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://www.sefaz.pb.gov.br/nfcehom
URL-QRCode=http://www.sefaz.pb.gov.br/nfcehom
URL-ConsultaNFCe=www.sefaz.pb.gov.br/nfcehom

[NFCe_PE_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://nfce.sefaz.pe.gov.br/nfce/consulta
URL-QRCode=http://nfce.sefaz.pe.gov.br/nfce/consulta
URL-ConsultaNFCe=nfce.sefaz.pe.gov.br/nfce/consulta

[NFCe_PE_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://nfcehomolog.sefaz.pe.gov.br/nfce/consulta
URL-QRCode=http://nfcehomolog.sefaz.pe.gov.br/nfce/consulta
URL-ConsultaNFCe=nfce.sefaz.pe.gov.br/nfce/consulta

[NFCe_PI_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://www.sefaz.pi.gov.br/nfce/qrcode
URL-QRCode=http://www.sefaz.pi.gov.br/nfce/qrcode
URL-ConsultaNFCe=www.sefaz.pi.gov.br/nfce/consulta

[NFCe_PI_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://www.sefaz.pi.gov.br/nfce/qrcode
URL-QRCode=http://www.sefaz.pi.gov.br/nfce/qrcode
URL-ConsultaNFCe=www.sefaz.pi.gov.br/nfce/consulta

[NFCe_PR_P]
NfeAutorizacao_4.00=https://nfce.sefa.pr.gov.br/nfce/NFeAutorizacao4
NfeRetAutorizacao_4.00=https://nfce.sefa.pr.gov.br/nfce/NFeRetAutorizacao4
NfeInutilizacao_4.00=https://nfce.sefa.pr.gov.br/nfce/NFeInutilizacao4
NfeConsultaProtocolo_4.00=https://nfce.sefa.pr.gov.br/nfce/NFeConsultaProtocolo4
NfeStatusServico_4.00=https://nfce.sefa.pr.gov.br/nfce/NFeStatusServico4
RecepcaoEvento_1.00=https://nfce.sefa.pr.gov.br/nfce/NFeRecepcaoEvento4
URL-QRCode_2.00=http://www.fazenda.pr.gov.br/nfce/qrcode
URL-QRCode=http://www.fazenda.pr.gov.br/nfce/qrcode
URL-ConsultaNFCe=http://www.fazenda.pr.gov.br/nfce/consulta

[NFCe_PR_H]
NfeAutorizacao_4.00=https://homologacao.nfce.sefa.pr.gov.br/nfce/NFeAutorizacao4
NfeRetAutorizacao_4.00=https://homologacao.nfce.sefa.pr.gov.br/nfce/NFeRetAutorizacao4
NfeInutilizacao_4.00=https://homologacao.nfce.sefa.pr.gov.br/nfce/NFeInutilizacao4
NfeConsultaProtocolo_4.00=https://homologacao.nfce.sefa.pr.gov.br/nfce/NFeConsultaProtocolo4
NfeStatusServico_4.00=https://homologacao.nfce.sefa.pr.gov.br/nfce/NFeStatusServico4
RecepcaoEvento_1.00=https://homologacao.nfce.sefa.pr.gov.br/nfce/NFeRecepcaoEvento4
URL-QRCode_3.00=http://www.fazenda.pr.gov.br/nfce/qrcode
URL-QRCode=http://www.fazenda.pr.gov.br/nfce/qrcode
URL-ConsultaNFCe=http://www.fazenda.pr.gov.br/nfce/consulta

[NFCe_RJ_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode
URL-QRCode=https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode
URL-ConsultaNFCe=www.fazenda.rj.gov.br/nfce/consulta

[NFCe_RJ_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://www4.fazenda.rj.gov.br/consultaNFCe/QRCode
URL-QRCode=http://www4.fazenda.rj.gov.br/consultaNFCe/QRCode
URL-ConsultaNFCe=www.fazenda.rj.gov.br/nfce/consulta

[NFCe_RN_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://nfce.set.rn.gov.br/consultarNFCe.aspx
URL-QRCode=http://nfce.set.rn.gov.br/consultarNFCe.aspx
URL-ConsultaNFCe=www.set.rn.gov.br/nfce/consulta

[NFCe_RN_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://hom.nfce.set.rn.gov.br/consultarNFCe.aspx
URL-QRCode=http://hom.nfce.set.rn.gov.br/consultarNFCe.aspx
URL-ConsultaNFCe=www.set.rn.gov.br/nfce/consulta

[NFCe_RO_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp
URL-QRCode=http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp
URL-ConsultaNFCe=www.sefin.ro.gov.br/nfce/consulta

[NFCe_RO_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp
URL-QRCode=http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp
URL-ConsultaNFCe=www.sefin.ro.gov.br/nfce/consulta

[NFCe_RS_P]
NfeAutorizacao_4.00=https://nfce.sefazrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx
NfeRetAutorizacao_4.00=https://nfce.sefazrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx
NfeInutilizacao_4.00=https://nfce.sefazrs.rs.gov.br/ws/nfeinutilizacao/nfeinutilizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfce.sefazrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx
NfeStatusServico_4.00=https://nfce.sefazrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx
RecepcaoEvento_1.00=https://nfce.sefazrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
RecepcaoEvento_4.00=https://nfce.sefazrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
URL-QRCode_2.00=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx
URL-QRCode=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx
URL-ConsultaNFCe=www.sefaz.rs.gov.br/nfce/consulta

[NFCe_RS_H]
NfeAutorizacao_4.00=https://nfce-homologacao.sefazrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx
NfeRetAutorizacao_4.00=https://nfce-homologacao.sefazrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx
NfeInutilizacao_4.00=https://nfce-homologacao.sefazrs.rs.gov.br/ws/nfeinutilizacao/nfeinutilizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfce-homologacao.sefazrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx
NfeStatusServico_4.00=https://nfce-homologacao.sefazrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx
RecepcaoEvento_1.00=https://nfce-homologacao.sefazrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
RecepcaoEvento_4.00=https://nfce-homologacao.sefazrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
URL-QRCode_3.00=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx
URL-QRCode=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx
URL-ConsultaNFCe=www.sefaz.rs.gov.br/nfce/consulta

[NFCe_RR_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=https://www.sefaz.rr.gov.br/servlet/qrcode
URL-QRCode=https://www.sefaz.rr.gov.br/servlet/qrcode
URL-ConsultaNFCe=www.sefaz.rr.gov.br/nfce/consulta

[NFCe_RR_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://200.174.88.103:8080/nfce/servlet/qrcode
URL-QRCode=http://200.174.88.103:8080/nfce/servlet/qrcode
URL-ConsultaNFCe=www.sefaz.rr.gov.br/nfce/consulta

[NFCe_SC_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=https://sat.sef.sc.gov.br/nfce/consulta
URL-QRCode=https://sat.sef.sc.gov.br/nfce/consulta
URL-ConsultaNFCe=https://sat.sef.sc.gov.br/nfce/consulta

[NFCe_SC_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=https://hom.sat.sef.sc.gov.br/nfce/consulta
URL-QRCode=https://hom.sat.sef.sc.gov.br/nfce/consulta
URL-ConsultaNFCe=https://hom.sat.sef.sc.gov.br/nfce/consulta

[NFCe_SE_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://www.nfce.se.gov.br/nfce/qrcode
URL-QRCode=http://www.nfce.se.gov.br/nfce/qrcode
URL-ConsultaNFCe=http://www.nfce.se.gov.br/nfce/consulta

[NFCe_SE_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://www.hom.nfe.se.gov.br/nfce/qrcode
URL-QRCode=http://www.hom.nfe.se.gov.br/nfce/qrcode
URL-ConsultaNFCe=http://www.hom.nfe.se.gov.br/nfce/consulta

[NFCe_SP_P]
NfeAutorizacao_4.00=https://nfce.fazenda.sp.gov.br/ws/NFeAutorizacao4.asmx
NfeRetAutorizacao_4.00=https://nfce.fazenda.sp.gov.br/ws/NFeRetAutorizacao4.asmx
NfeInutilizacao_4.00=https://nfce.fazenda.sp.gov.br/ws/NFeInutilizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfce.fazenda.sp.gov.br/ws/NFeConsultaProtocolo4.asmx
NfeStatusServico_4.00=https://nfce.fazenda.sp.gov.br/ws/NFeStatusServico4.asmx
RecepcaoEvento_1.00=https://nfce.fazenda.sp.gov.br/ws/NFeRecepcaoEvento4.asmx
RecepcaoEvento_4.00=https://nfce.fazenda.sp.gov.br/ws/NFeRecepcaoEvento4.asmx
EventoEPEC_1.00=https://nfce.epec.fazenda.sp.gov.br/EPECws/RecepcaoEPEC.asmx
EPECStatusServico_4.00=https://nfce.epec.fazenda.sp.gov.br/EPECws/EPECStatusServico.asmx
URL-QRCode_2.00=https://www.nfce.fazenda.sp.gov.br/qrcode
URL-QRCode=https://www.nfce.fazenda.sp.gov.br/qrcode
URL-ConsultaNFCe=https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica

[NFCe_SP_H]
NfeAutorizacao_4.00=https://homologacao.nfce.fazenda.sp.gov.br/ws/NFeAutorizacao4.asmx
NfeRetAutorizacao_4.00=https://homologacao.nfce.fazenda.sp.gov.br/ws/NFeRetAutorizacao4.asmx
NfeInutilizacao_4.00=https://homologacao.nfce.fazenda.sp.gov.br/ws/NFeInutilizacao4.asmx
NfeConsultaProtocolo_4.00=https://homologacao.nfce.fazenda.sp.gov.br/ws/NFeConsultaProtocolo4.asmx
NfeStatusServico_4.00=https://homologacao.nfce.fazenda.sp.gov.br/ws/NFeStatusServico4.asmx
RecepcaoEvento_1.00=https://homologacao.nfce.fazenda.sp.gov.br/ws/NFeRecepcaoEvento4.asmx
RecepcaoEvento_4.00=https://homologacao.nfce.fazenda.sp.gov.br/ws/NFeRecepcaoEvento4.asmx
EventoEPEC_4.00=https://homologacao.nfce.epec.fazenda.sp.gov.br/EPECws/RecepcaoEPEC.asmx
EPECStatusServico_4.00=https://homologacao.nfce.epec.fazenda.sp.gov.br/EPECws/EPECStatusServico.asmx
URL-QRCode_3.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode
URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode
URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica

[NFCe_TO_P]
Usar=NFCe_SVRS_P
URL-QRCode_2.00=http://www.sefaz.to.gov.br/nfce/qrcode
URL-QRCode=http://www.sefaz.to.gov.br/nfce/qrcode
URL-ConsultaNFCe=www.sefaz.to.gov.br/nfce/consulta

[NFCe_TO_H]
Usar=NFCe_SVRS_H
URL-QRCode_3.00=http://homologacao.sefaz.to.gov.br/nfce/qrcode
URL-QRCode=http://homologacao.sefaz.to.gov.br/nfce/qrcode
URL-ConsultaNFCe=http://homologacao.sefaz.to.gov.br/nfce/consulta.jsf

[NFCe_SVAN_P]

[NFCe_SVAN_H]

[NFCe_SVRS_P]
NfeAutorizacao_4.00=https://nfce.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx
NfeRetAutorizacao_4.00=https://nfce.svrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx
NfeInutilizacao_4.00=https://nfce.svrs.rs.gov.br/ws/nfeinutilizacao/nfeinutilizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfce.svrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx
NfeStatusServico_4.00=https://nfce.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx
RecepcaoEvento_1.00=https://nfce.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
RecepcaoEvento_4.00=https://nfce.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx

[NFCe_SVRS_H]
NfeAutorizacao_4.00=https://nfce-homologacao.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx
NfeRetAutorizacao_4.00=https://nfce-homologacao.svrs.rs.gov.br/ws/NfeRetAutorizacao/NFeRetAutorizacao4.asmx
NfeInutilizacao_4.00=https://nfce-homologacao.svrs.rs.gov.br/ws/nfeinutilizacao/nfeinutilizacao4.asmx
NfeConsultaProtocolo_4.00=https://nfce-homologacao.svrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx
NfeStatusServico_4.00=https://nfce-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx
RecepcaoEvento_1.00=https://nfce-homologacao.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx
RecepcaoEvento_4.00=https://nfce-homologacao.svrs.rs.gov.br/ws/recepcaoevento/recepcaoevento4.asmx

[WSDL_V4]
NFeAutorizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4
NFeRetAutorizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeRetAutorizacao4
NfeInutilizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4
NFeConsultaProtocolo_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4
NFeStatusServico_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4
RecepcaoEvento_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4
CadConsultaCadastro_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4

[SOAP_V4]
NFeAutorizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote
NFeRetAutorizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeRetAutorizacao4/nfeRetAutorizacaoLote
NfeInutilizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4/nfeInutilizacaoNF
NFeConsultaProtocolo_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4/nfeConsultaNF
NFeStatusServico_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF
RecepcaoEvento_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEvento
CadConsultaCadastro_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro

[WSDL_V4_SP]
NFeAutorizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao4
NFeRetAutorizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NfeRetAutorizacao4
NfeInutilizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NfeInutilizacao4
NFeConsultaProtocolo_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4
NFeStatusServico_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico4
RecepcaoEvento_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/RecepcaoEvento4
CadConsultaCadastro_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4

[SOAP_V4_SP]
NFeAutorizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NfeAutorizacao4/nfeAutorizacaoLote
NFeRetAutorizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NfeRetAutorizacao4/nfeRetAutorizacaoLote
NfeInutilizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NfeInutilizacao4/nfeInutilizacaoNF
NFeConsultaProtocolo_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NfeConsulta4/nfeConsultaNF
NFeStatusServico_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico4/nfeStatusServicoNF
RecepcaoEvento_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/RecepcaoEvento4/nfeRecepcaoEventoNF
CadConsultaCadastro_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro

[SOAP_V4_BA]
NFeAutorizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote
NFeRetAutorizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeRetAutorizacao4/nfeRetAutorizacaoLote
NfeInutilizacao_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4/nfeInutilizacaoNF
NFeConsultaProtocolo_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsulta4/nfeConsultaNF
NFeStatusServico_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF
RecepcaoEvento_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEventoNF
CadConsultaCadastro_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro

)VORLEN";
// Each state section holds nothing but Usar, and the two SVRS sections hold no Usar, so resolution
// ends after one step: MDFe_SP_H leads to MDFe_SVRS_H, where MDFeRecepcao_3.00 has its address.
// Renaming either SVRS section would cut off all the states that point to it. The version belongs
// to the key and is not uniform: MDFeDistDFeInt uses 1.00 while the other services use 3.00, so
// asking for MDFeDistDFeInt_3.00 finds no exact match. The QR code and consultation addresses have
// no version suffix and are the same in both environments, unlike the service hosts.
const char* const kRUDaMDFeServicos = R"VORLEN(; Endereços dos serviços de MDF-e: todas as UFs autorizam no SVRS.

[MDFe_AC_P]
Usar=MDFe_SVRS_P

[MDFe_AC_H]
Usar=MDFe_SVRS_H

[MDFe_AL_P]
Usar=MDFe_SVRS_P

[MDFe_AL_H]
Usar=MDFe_SVRS_H

[MDFe_AP_P]
Usar=MDFe_SVRS_P

[MDFe_AP_H]
Usar=MDFe_SVRS_H

[MDFe_AM_P]
Usar=MDFe_SVRS_P

[MDFe_AM_H]
Usar=MDFe_SVRS_H

[MDFe_BA_P]
Usar=MDFe_SVRS_P

[MDFe_BA_H]
Usar=MDFe_SVRS_H

[MDFe_CE_P]
Usar=MDFe_SVRS_P

[MDFe_CE_H]
Usar=MDFe_SVRS_H

[MDFe_DF_P]
Usar=MDFe_SVRS_P

[MDFe_DF_H]
Usar=MDFe_SVRS_H

[MDFe_ES_P]
Usar=MDFe_SVRS_P

[MDFe_ES_H]
Usar=MDFe_SVRS_H

[MDFe_GO_P]
Usar=MDFe_SVRS_P

[MDFe_GO_H]
Usar=MDFe_SVRS_H

[MDFe_MA_P]
Usar=MDFe_SVRS_P

[MDFe_MA_H]
Usar=MDFe_SVRS_H

[MDFe_MG_P]
Usar=MDFe_SVRS_P

[MDFe_MG_H]
Usar=MDFe_SVRS_H

[MDFe_MS_P]
Usar=MDFe_SVRS_P

[MDFe_MS_H]
Usar=MDFe_SVRS_H

[MDFe_MT_P]
Usar=MDFe_SVRS_P

[MDFe_MT_H]
Usar=MDFe_SVRS_H

[MDFe_PA_P]
Usar=MDFe_SVRS_P

[MDFe_PA_H]
Usar=MDFe_SVRS_H

[MDFe_PB_P]
Usar=MDFe_SVRS_P

[MDFe_PB_H]
Usar=MDFe_SVRS_H

[MDFe_PE_P]
Usar=MDFe_SVRS_P

[MDFe_PE_H]
Usar=MDFe_SVRS_H

[MDFe_PI_P]
Usar=MDFe_SVRS_P

[MDFe_PI_H]
Usar=MDFe_SVRS_H

[MDFe_PR_P]
Usar=MDFe_SVRS_P

[MDFe_PR_H]
Usar=MDFe_SVRS_H

[MDFe_RJ_P]
Usar=MDFe_SVRS_P

[MDFe_RJ_H]
Usar=MDFe_SVRS_H

[MDFe_RN_P]
Usar=MDFe_SVRS_P

[MDFe_RN_H]
Usar=MDFe_SVRS_H

[MDFe_RO_P]
Usar=MDFe_SVRS_P

[MDFe_RO_H]
Usar=MDFe_SVRS_H

[MDFe_RS_P]
Usar=MDFe_SVRS_P

[MDFe_RS_H]
Usar=MDFe_SVRS_H

[MDFe_RR_P]
Usar=MDFe_SVRS_P

[MDFe_RR_H]
Usar=MDFe_SVRS_H

[MDFe_SC_P]
Usar=MDFe_SVRS_P

[MDFe_SC_H]
Usar=MDFe_SVRS_H

[MDFe_SE_P]
Usar=MDFe_SVRS_P

[MDFe_SE_H]
Usar=MDFe_SVRS_H

[MDFe_SP_P]
Usar=MDFe_SVRS_P

[MDFe_SP_H]
Usar=MDFe_SVRS_H

[MDFe_TO_P]
Usar=MDFe_SVRS_P

[MDFe_TO_H]
Usar=MDFe_SVRS_H

[MDFe_SVRS_P]
MDFeRecepcao_3.00=https://mdfe.svrs.rs.gov.br/ws/MDFeRecepcao/MDFeRecepcao.asmx
MDFeRecepcaoSinc_3.00=https://mdfe.svrs.rs.gov.br/ws/MDFeRecepcaoSinc/MDFeRecepcaoSinc.asmx
MDFeRetRecepcao_3.00=https://mdfe.svrs.rs.gov.br/ws/MDFeRetRecepcao/MDFeRetRecepcao.asmx
RecepcaoEvento_3.00=https://mdfe.svrs.rs.gov.br/ws/MDFeRecepcaoEvento/MDFeRecepcaoEvento.asmx
MDFeConsultaProtocolo_3.00=https://mdfe.svrs.rs.gov.br/ws/MDFeConsulta/MDFeConsulta.asmx
MDFeStatusServico_3.00=https://mdfe.svrs.rs.gov.br/ws/MDFeStatusServico/MDFeStatusServico.asmx
MDFeConsNaoEnc_3.00=https://mdfe.svrs.rs.gov.br/ws/MDFeConsNaoEnc/MDFeConsNaoEnc.asmx
MDFeDistDFeInt_1.00=https://mdfe.svrs.rs.gov.br/ws/MDFeDistribuicaoDFe/MDFeDistribuicaoDFe.asmx
URL-QRCode=https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode
URL-ConsultaMDFe=https://dfe-portal.svrs.rs.gov.br/mdfe/consulta

[MDFe_SVRS_H]
MDFeRecepcao_3.00=https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFerecepcao/MDFeRecepcao.asmx
MDFeRecepcaoSinc_3.00=https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeRecepcaoSinc/MDFeRecepcaoSinc.asmx
MDFeRetRecepcao_3.00=https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeRetRecepcao/MDFeRetRecepcao.asmx
RecepcaoEvento_3.00=https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeRecepcaoEvento/MDFeRecepcaoEvento.asmx
MDFeConsultaProtocolo_3.00=https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeConsulta/MDFeConsulta.asmx
MDFeStatusServico_3.00=https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeStatusServico/MDFeStatusServico.asmx
MDFeConsNaoEnc_3.00=https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeConsNaoEnc/MDFeConsNaoEnc.asmx
MDFeDistDFeInt_1.00=https://mdfe-homologacao.svrs.rs.gov.br/ws/MDFeDistribuicaoDFe/MDFeDistribuicaoDFe.asmx
URL-QRCode=https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode
URL-ConsultaMDFe=https://dfe-portal.svrs.rs.gov.br/mdfe/consulta

)VORLEN";
// GTIN_SVRS_P and GTIN_SVRS_H give the same address for GTINConsulta_1.00, so picking the H
// environment does not change the server that is queried: GTIN_MG_P and GTIN_MG_H pass through
// different sections and end at one endpoint. Both entries have to be edited if that endpoint
// moves. The text is a raw literal that ends only at the closing parenthesis followed by VORLEN
// and a quote, so quotes and backslashes need no escaping, but a C++ comment placed inside would
// become part of the data; notes in the text start with a semicolon, as its first line does.
const char* const kRUDaGTINServicos = R"VORLEN(; Consulta GTIN: todas as UFs consultam o cadastro centralizado no SVRS.

[GTIN_AC_P]
Usar=GTIN_SVRS_P

[GTIN_AC_H]
Usar=GTIN_SVRS_H

[GTIN_AL_P]
Usar=GTIN_SVRS_P

[GTIN_AL_H]
Usar=GTIN_SVRS_H

[GTIN_AP_P]
Usar=GTIN_SVRS_P

[GTIN_AP_H]
Usar=GTIN_SVRS_H

[GTIN_AM_P]
Usar=GTIN_SVRS_P

[GTIN_AM_H]
Usar=GTIN_SVRS_H

[GTIN_BA_P]
Usar=GTIN_SVRS_P

[GTIN_BA_H]
Usar=GTIN_SVRS_H

[GTIN_CE_P]
Usar=GTIN_SVRS_P

[GTIN_CE_H]
Usar=GTIN_SVRS_H

[GTIN_DF_P]
Usar=GTIN_SVRS_P

[GTIN_DF_H]
Usar=GTIN_SVRS_H

[GTIN_ES_P]
Usar=GTIN_SVRS_P

[GTIN_ES_H]
Usar=GTIN_SVRS_H

[GTIN_GO_P]
Usar=GTIN_SVRS_P

[GTIN_GO_H]
Usar=GTIN_SVRS_H

[GTIN_MA_P]
Usar=GTIN_SVRS_P

[GTIN_MA_H]
Usar=GTIN_SVRS_H

[GTIN_MG_P]
Usar=GTIN_SVRS_P

[GTIN_MG_H]
Usar=GTIN_SVRS_H

[GTIN_MS_P]
Usar=GTIN_SVRS_P

[GTIN_MS_H]
Usar=GTIN_SVRS_H

[GTIN_MT_P]
Usar=GTIN_SVRS_P

[GTIN_MT_H]
Usar=GTIN_SVRS_H

[GTIN_PA_P]
Usar=GTIN_SVRS_P

[GTIN_PA_H]
Usar=GTIN_SVRS_H

[GTIN_PB_P]
Usar=GTIN_SVRS_P

[GTIN_PB_H]
Usar=GTIN_SVRS_H

[GTIN_PE_P]
Usar=GTIN_SVRS_P

[GTIN_PE_H]
Usar=GTIN_SVRS_H

[GTIN_PI_P]
Usar=GTIN_SVRS_P

[GTIN_PI_H]
Usar=GTIN_SVRS_H

[GTIN_PR_P]
Usar=GTIN_SVRS_P

[GTIN_PR_H]
Usar=GTIN_SVRS_H

[GTIN_RJ_P]
Usar=GTIN_SVRS_P

[GTIN_RJ_H]
Usar=GTIN_SVRS_H

[GTIN_RN_P]
Usar=GTIN_SVRS_P

[GTIN_RN_H]
Usar=GTIN_SVRS_H

[GTIN_RO_P]
Usar=GTIN_SVRS_P

[GTIN_RO_H]
Usar=GTIN_SVRS_H

[GTIN_RS_P]
Usar=GTIN_SVRS_P

[GTIN_RS_H]
Usar=GTIN_SVRS_H

[GTIN_RR_P]
Usar=GTIN_SVRS_P

[GTIN_RR_H]
Usar=GTIN_SVRS_H

[GTIN_SC_P]
Usar=GTIN_SVRS_P

[GTIN_SC_H]
Usar=GTIN_SVRS_H

[GTIN_SE_P]
Usar=GTIN_SVRS_P

[GTIN_SE_H]
Usar=GTIN_SVRS_H

[GTIN_SP_P]
Usar=GTIN_SVRS_P

[GTIN_SP_H]
Usar=GTIN_SVRS_H

[GTIN_TO_P]
Usar=GTIN_SVRS_P

[GTIN_TO_H]
Usar=GTIN_SVRS_H

[GTIN_SVRS_P]
GTINConsulta_1.00=https://dfe-servico.svrs.rs.gov.br/ws/ccgConsGTIN/ccgConsGTIN.asmx

[GTIN_SVRS_H]
GTINConsulta_1.00=https://dfe-servico.svrs.rs.gov.br/ws/ccgConsGTIN/ccgConsGTIN.asmx

)VORLEN";
// Every state section redirects to an NFSe_SVAN section whose nine service keys are present but
// empty. For example, NFSeGerar_1.00 for NFSe_SP_P goes through Usar to NFSe_SVAN_P and yields an
// empty string, which is a different result from a missing section or key. Whoever reads this
// table must therefore check for an empty address before trying to connect, since the real one
// depends on the municipal provider. Filling in a value in NFSe_SVAN_P would apply it at once to
// all the states that redirect there, not to a single city or provider.
const char* const kRUDaNFSeServicos = R"VORLEN(; NFS-e: os endereços são de cada provedor municipal.

[NFSe_AC_P]
Usar=NFSe_SVAN_P

[NFSe_AC_H]
Usar=NFSe_SVAN_H

[NFSe_AL_P]
Usar=NFSe_SVAN_P

[NFSe_AL_H]
Usar=NFSe_SVAN_H

[NFSe_AP_P]
Usar=NFSe_SVAN_P

[NFSe_AP_H]
Usar=NFSe_SVAN_H

[NFSe_AM_P]
Usar=NFSe_SVAN_P

[NFSe_AM_H]
Usar=NFSe_SVAN_H

[NFSe_BA_P]
Usar=NFSe_SVAN_P

[NFSe_BA_H]
Usar=NFSe_SVAN_H

[NFSe_CE_P]
Usar=NFSe_SVAN_P

[NFSe_CE_H]
Usar=NFSe_SVAN_H

[NFSe_DF_P]
Usar=NFSe_SVAN_P

[NFSe_DF_H]
Usar=NFSe_SVAN_H

[NFSe_ES_P]
Usar=NFSe_SVAN_P

[NFSe_ES_H]
Usar=NFSe_SVAN_H

[NFSe_GO_P]
Usar=NFSe_SVAN_P

[NFSe_GO_H]
Usar=NFSe_SVAN_H

[NFSe_MA_P]
Usar=NFSe_SVAN_P

[NFSe_MA_H]
Usar=NFSe_SVAN_H

[NFSe_MG_P]
Usar=NFSe_SVAN_P

[NFSe_MG_H]
Usar=NFSe_SVAN_H

[NFSe_MS_P]
Usar=NFSe_SVAN_P

[NFSe_MS_H]
Usar=NFSe_SVAN_H

[NFSe_MT_P]
Usar=NFSe_SVAN_P

[NFSe_MT_H]
Usar=NFSe_SVAN_H

[NFSe_PA_P]
Usar=NFSe_SVAN_P

[NFSe_PA_H]
Usar=NFSe_SVAN_H

[NFSe_PB_P]
Usar=NFSe_SVAN_P

[NFSe_PB_H]
Usar=NFSe_SVAN_H

[NFSe_PE_P]
Usar=NFSe_SVAN_P

[NFSe_PE_H]
Usar=NFSe_SVAN_H

[NFSe_PI_P]
Usar=NFSe_SVAN_P

[NFSe_PI_H]
Usar=NFSe_SVAN_H

[NFSe_PR_P]
Usar=NFSe_SVAN_P

[NFSe_PR_H]
Usar=NFSe_SVAN_H

[NFSe_RJ_P]
Usar=NFSe_SVAN_P

[NFSe_RJ_H]
Usar=NFSe_SVAN_H

[NFSe_RN_P]
Usar=NFSe_SVAN_P

[NFSe_RN_H]
Usar=NFSe_SVAN_H

[NFSe_RO_P]
Usar=NFSe_SVAN_P

[NFSe_RO_H]
Usar=NFSe_SVAN_H

[NFSe_RS_P]
Usar=NFSe_SVAN_P

[NFSe_RS_H]
Usar=NFSe_SVAN_H

[NFSe_RR_P]
Usar=NFSe_SVAN_P

[NFSe_RR_H]
Usar=NFSe_SVAN_H

[NFSe_SC_P]
Usar=NFSe_SVAN_P

[NFSe_SC_H]
Usar=NFSe_SVAN_H

[NFSe_SE_P]
Usar=NFSe_SVAN_P

[NFSe_SE_H]
Usar=NFSe_SVAN_H

[NFSe_SP_P]
Usar=NFSe_SVAN_P

[NFSe_SP_H]
Usar=NFSe_SVAN_H

[NFSe_TO_P]
Usar=NFSe_SVAN_P

[NFSe_TO_H]
Usar=NFSe_SVAN_H

[NFSe_SVAN_P]
NFSeRecepcao_1.00=
NFSeConsSit_1.00=
NFSeConsLote_1.00=
NFSeConsNFSeRps_1.00=
NFSeConsNFSe_1.00=
NFSeCancNFSe_1.00=
NFSeGerar_1.00=
NFSeRecSinc_1.00=
NFSeSubNFSe_1.00=

[NFSe_SVAN_H]
NFSeRecepcao_1.00=
NFSeConsSit_1.00=
NFSeConsLote_1.00=
NFSeConsNFSeRps_1.00=
NFSeConsNFSe_1.00=
NFSeCancNFSe_1.00=
NFSeGerar_1.00=
NFSeRecSinc_1.00=
NFSeSubNFSe_1.00=

)VORLEN";

}  // namespace fiscal
